// Our metafile player: an enhanced metafile (or a placeable WMF, which the
// reader hands over as the EMF forms of its records) drawn record by record
// onto the canvas. The player keeps its own small device context: objects
// (pens, brushes, fonts, stock objects), saved states, map mode, window and
// viewport origins and extents, the world transform, text colour and
// alignment, background mode and colour, fill mode, the current position and
// the path being recorded. Bitmaps and clipping records are skipped.
//
// As box content its frame (0, 0)-(Size) is the metafile's frame in the
// reference device's pixels; whoever places it maps that onto the box.
#pragma once

#include <QSizeF>
#include <memory>
#include <string>

#include "cad/render/box_content.h"
#include "foundation/records/stream.h"

namespace orv {

class TCanvas;
namespace emf {
class TEnhMetafile;
}

class TMetafilePlayer : public IBoxContent {
 public:
  // Reads the bytes once. None, with Error set to a message for the user,
  // when they are no metafile the reader accepts.
  static std::shared_ptr<const TMetafilePlayer> FromBytes(ByteSpan Bytes, std::string* Error = nullptr);
  ~TMetafilePlayer() override;

  // The frame in hundredths of a millimetre.
  double FrameWidthHmm() const;
  double FrameHeightHmm() const;
  const emf::TEnhMetafile& Metafile() const { return *FMetafile; }

  QSizeF Size() const override;
  void Paint(TCanvas& Canvas) const override { Play(Canvas, false); }
  // Plays every record up to and including EOF. With ClearOpaqueText a text
  // whose options are exactly "opaque" is drawn without its background.
  void Play(TCanvas& Canvas, bool ClearOpaqueText) const;

  explicit TMetafilePlayer(std::unique_ptr<emf::TEnhMetafile> Metafile);

 private:
  std::unique_ptr<emf::TEnhMetafile> FMetafile;
};

// The player as box content that plays with opaque text backgrounds cleared
// (what PlayMetafileRotated places).
class TTransparentTextPlayback : public IBoxContent {
 public:
  explicit TTransparentTextPlayback(const TMetafilePlayer& Player) : FPlayer(Player) {}
  QSizeF Size() const override { return FPlayer.Size(); }
  void Paint(TCanvas& Canvas) const override { FPlayer.Play(Canvas, true); }

 private:
  const TMetafilePlayer& FPlayer;
};

}  // namespace orv

// TWMFObject: a metafile (enhanced, or a placeable WMF) placed at its real
// size in four corners. The figure keeps the bytes it was loaded from and
// writes them back unchanged; they are read once into a player, which copies
// of the figure share. "Clone As Edit-Objects" hands the metafile to the
// drawing's import, which turns it into ordinary figures.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "cad/figures/figure.h"

namespace orv {

class TMetafilePlayer;

inline constexpr const char* kMetafileFileFilter = "Windows Metafiles (*.emf;*.wmf)|*.emf;*.wmf";

// True when the file name ends in ".emf" or ".wmf" (any case).
bool IsMetafileName(const std::string& FileName);

class TWMFObject : public TFigure {
 public:
  ORV_FIGURE_CLASS(TWMFObject, TFigure)
  static void Install();

  std::string FFileName;                            // tag 180, without folder
  ByteBuffer FMetafileBytes;                        // tag 150, as loaded
  std::shared_ptr<const TMetafilePlayer> FMetafile;  // the bytes read; none while empty or unreadable
  std::int32_t FMenuBase = 0;

  // A metafile from a file with its point 1 at (X, Y). None, with Error set,
  // when the file cannot be read or is no metafile.
  static std::unique_ptr<TWMFObject> CreateFromFile(const std::string& FileName, double X, double Y, TLayer* Layer,
                                                    std::uint8_t Permanent, IDrawingServices* Drawing,
                                                    std::string* Error = nullptr);
  // The same from metafile bytes in memory (no file name).
  static std::unique_ptr<TWMFObject> CreateFromMetafile(ByteSpan Bytes, double X, double Y, TLayer* Layer,
                                                        std::uint8_t Permanent, IDrawingServices* Drawing,
                                                        std::string* Error = nullptr);

  // Takes the bytes and reads them; false (the figure then holds none) when
  // they are no metafile.
  bool SetMetafile(ByteSpan Bytes, std::string* Error = nullptr);
  // Corners 2..4 from corner 1 by the metafile's frame.
  void PlaceCorners(double X, double Y);

  std::string GetTypeName() const override { return "WMFObject"; }
  void InitDefaults() override;
  bool HitTest(double X, double Y) override;
  std::unique_ptr<TFigure> CloneFigure() override;
  void DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) override;
  void AddMenuItems(TFigureMenu* Menu, std::int32_t& BaseTag) override;
  void MenuCommand(std::int32_t Tag) override;
  // The import's group; the drawing holds it already.
  std::unique_ptr<TFigure> ExplodeFigure() override;
  void WriteRecord(TMemoryStream& Stream) override;
  void ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) override;

 private:
  TFigure* ImportIntoDrawing();
};

}  // namespace orv

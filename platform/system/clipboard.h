// The CAD layer's own clipboard format: figures travel between documents as a
// record list of figure records under the format "Draftel Figure", which is
// carried as a MIME type of our own.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include "foundation/records/stream.h"

namespace orv {

inline constexpr const char* kDraftelFigureFormat = "Draftel Figure";
inline constexpr const char* kDraftelFigureMime = "application/x-draftel-figure";

// The MIME type a registered format name is carried under
// ("Draftel Figure" -> kDraftelFigureMime; others get an x-orvale- type).
QString ClipboardMimeType(const QString& Format);

// Puts the stream's whole content on the clipboard under Format, replacing what
// was there. Answers false when there is no clipboard (no GUI application).
bool PutClipboardStream(const TMemoryStream& Stream, const QString& Format = kDraftelFigureFormat);
// Like PutClipboardStream, with pictures of the same content for other
// programs beside it in the one entry: SVG (image/svg+xml) and a bitmap. An
// empty picture is left out.
bool PutClipboardStreamWithPictures(const TMemoryStream& Stream, const QByteArray& Svg, const QImage& Bitmap,
                                    const QString& Format = kDraftelFigureFormat);
// Appends the clipboard's data of Format to Stream at its position, then
// positions Stream at 0. Answers false (Stream untouched) when the clipboard
// holds no such data.
bool GetClipboardStream(TMemoryStream& Stream, const QString& Format = kDraftelFigureFormat);
// The metafile another program put on the clipboard (an enhanced or a
// placeable Windows metafile under its image type); false when there is none.
bool GetClipboardMetafile(QByteArray& Bytes);
// Whether the clipboard holds data of Format.
bool ClipboardHasFormat(const QString& Format = kDraftelFigureFormat);

}  // namespace orv

/*
 * Moves program data to and from the system clipboard through Qt. Each format name is mapped to a
 * MIME type by one function that writing, reading and testing share, so they agree on the type.
 * Every access first gets the clipboard through a helper that yields null without a GUI
 * application, and the functions then return false.
 */
#include "platform/system/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace orv {

// Apart from the one fixed format, "My Format_2" becomes application/x-orvale-my-format-2. Names
// that differ only in case or punctuation share a type.
QString ClipboardMimeType(const QString& Format) {
  if (Format == QLatin1String(kDraftelFigureFormat)) return QString::fromLatin1(kDraftelFigureMime);
  QString name = Format.toLower();
  for (QChar& c : name)
    if (!c.isLetterOrNumber()) c = QLatin1Char('-');
  return QStringLiteral("application/x-orvale-") + name;
}

namespace {

QClipboard* Clipboard() {
  // The cast also fails for a plain QCoreApplication, as in a console tool, where there is no
  // clipboard to ask for.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return nullptr;
  return QGuiApplication::clipboard();
}

}  // namespace

bool PutClipboardStream(const TMemoryStream& Stream, const QString& Format) {
  return PutClipboardStreamWithPictures(Stream, {}, {}, Format);
}

bool PutClipboardStreamWithPictures(const TMemoryStream& Stream, const QByteArray& Svg, const QImage& Bitmap,
                                    const QString& Format) {
  QClipboard* cb = Clipboard();
  if (cb == nullptr) return false;
  auto* mime = new QMimeData;
  // QByteArray copies the bytes, so the stream may change or go away afterwards.
  mime->setData(ClipboardMimeType(Format),
                QByteArray(reinterpret_cast<const char*>(Stream.Bytes().data()),
                           static_cast<qsizetype>(Stream.Size())));
  // Pictures go into the same QMimeData, since setMimeData replaces the whole clipboard content; a
  // second call would drop the stream.
  if (!Svg.isEmpty()) mime->setData(QStringLiteral("image/svg+xml"), Svg);
  if (!Bitmap.isNull()) mime->setImageData(Bitmap);
  cb->setMimeData(mime);  // the clipboard owns it
  return true;
}

bool GetClipboardStream(TMemoryStream& Stream, const QString& Format) {
  QClipboard* cb = Clipboard();
  if (cb == nullptr) return false;
  const QMimeData* mime = cb->mimeData();
  const QString type = ClipboardMimeType(Format);
  if (mime == nullptr || !mime->hasFormat(type)) return false;
  const QByteArray data = mime->data(type);
  Stream.Write(data.constData(), static_cast<std::size_t>(data.size()));
  // Rewound so that the caller reads from the first byte. On a false return the stream is
  // untouched.
  Stream.SetPosition(0);
  return true;
}

bool GetClipboardMetafile(QByteArray& Bytes) {
  QClipboard* cb = Clipboard();
  if (cb == nullptr) return false;
  const QMimeData* mime = cb->mimeData();
  if (mime == nullptr) return false;
  // The order is the preference: EMF is taken before WMF when both are there. Bytes is left alone
  // if none is found.
  for (const char* type : {"image/x-emf", "image/emf", "image/x-wmf", "image/wmf"}) {
    if (!mime->hasFormat(QString::fromLatin1(type))) continue;
    Bytes = mime->data(QString::fromLatin1(type));
    return true;
  }
  return false;
}

bool ClipboardHasFormat(const QString& Format) {
  QClipboard* cb = Clipboard();
  if (cb == nullptr) return false;
  const QMimeData* mime = cb->mimeData();
  return mime != nullptr && mime->hasFormat(ClipboardMimeType(Format));
}

}  // namespace orv

/*
 * Builds picture and metafile figures from files or images and puts them into the drawing. The
 * tool's entry point picks a source, the file route picks the figure type by file name, and the
 * creators pass their result to InsertOne, which owns the shared sequence of append, undo record,
 * notification and modified mark. A null result means nothing was inserted.
 */
#include "cad/model/picture_insert.h"

#include <QFile>
#include <QImageReader>
#include <QStringList>
#include <string>

#include "cad/model/drawing.h"
#include "cad/figures/bmp_object.h"
#include "cad/figures/wmf_object.h"
#include "platform/system/prompts.h"

namespace orv {

namespace {

// Takes ownership of the figure and returns the drawing's pointer to it. The figure is appended
// first, so the undo record and the OnObjectInserted handler both work with one already in the
// drawing.
TFigure* InsertOne(TDLDrawing& Drawing, std::unique_ptr<TFigure> Figure) {
  if (!Figure) return nullptr;
  TFigure* F = Drawing.AppendFigure(std::move(Figure));
  Drawing.RecordInsertUndo(F, 0);
  if (Drawing.OnObjectInserted) Drawing.OnObjectInserted(&Drawing, TInsertReason::irInserted);
  Drawing.SetModified(true);
  return F;
}

}  // namespace

QString PictureFileFilter() { return PictureOpenFilter(); }

TFigure* AddPictureFromFile(TDLDrawing& Drawing, std::int32_t Layer, const QString& FileName, double X, double Y) {
  if (!QFile::exists(FileName)) return nullptr;
  std::string Error;
  auto F = TBMPObject::CreateFromFile(QFile::encodeName(FileName).toStdString(), X, Y, Drawing.GetLayer(Layer), 1,
                                      &Drawing, &Error);
  // An error does not end the insertion: after the message, the figure that came back with it is
  // still inserted.
  if (!Error.empty())
    Drawing.Prompts().Message(QString(), QString::fromStdString(Error), TMsgButtons::Ok, TMsgIcon::Error);
  F->FKeepRatio = 1;
  return InsertOne(Drawing, std::move(F));
}

TFigure* AddPicture(TDLDrawing& Drawing, std::int32_t Layer, const QImage& Image, double X, double Y) {
  if (Image.isNull()) return nullptr;
  auto F = TBMPObject::CreateFromPicture(Image, X, Y, Drawing.GetLayer(Layer), 1, &Drawing);
  F->FKeepRatio = 1;
  return InsertOne(Drawing, std::move(F));
}

TFigure* AddMetafileFromFile(TDLDrawing& Drawing, std::int32_t Layer, const QString& FileName, double X, double Y) {
  std::string Error;
  auto F = TWMFObject::CreateFromFile(QFile::encodeName(FileName).toStdString(), X, Y, Drawing.GetLayer(Layer), 1,
                                      &Drawing, &Error);
  // Here the missing figure decides, not the error text, and the drawing is left untouched.
  if (!F) {
    Drawing.Prompts().Message(QString(), QString::fromStdString(Error), TMsgButtons::Ok, TMsgIcon::Error);
    return nullptr;
  }
  return InsertOne(Drawing, std::move(F));
}

TFigure* InsertPictureFile(TDLDrawing& Drawing, std::int32_t Layer, const QString& FileName, double X, double Y) {
  if (IsMetafileName(QFile::encodeName(FileName).toStdString()))
    return AddMetafileFromFile(Drawing, Layer, FileName, X, Y);
  return AddPictureFromFile(Drawing, Layer, FileName, X, Y);
}

// Sources are tried in order, and a null or empty image counts as none, so it falls through to the
// file name and then to the dialog.
TFigure* InsertPictureTool(TDLDrawing& Drawing, std::int32_t Layer, const QImage* Image, const QString& FileName,
                           double X, double Y) {
  if (Image && !Image->isNull()) return AddPicture(Drawing, Layer, *Image, X, Y);
  if (!FileName.isEmpty()) return InsertPictureFile(Drawing, Layer, FileName, X, Y);
  // File goes into the dialog holding the default folder and comes out holding the chosen file.
  QString File = QFile::decodeName(QByteArray::fromStdString(Drawing.DefaultPictureFolder()));
  if (!Drawing.Prompts().OpenFileName(QStringLiteral("Open Picture"), PictureFileFilter(), File)) return nullptr;
  return InsertPictureFile(Drawing, Layer, File, X, Y);
}

}  // namespace orv

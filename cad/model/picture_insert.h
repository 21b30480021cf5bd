// Pictures put into a drawing: from a file, from an image handed over by the
// program or the clipboard, or through the picture tool's open dialog. Each
// insertion is one undo step.
#pragma once

#include <QImage>
#include <QString>
#include <cstdint>

namespace orv {

class TDLDrawing;
class TFigure;

// "Pictures|*.bmp;*.png;...;*.emf;*.wmf": every format the image reader
// knows and the metafiles.
QString PictureFileFilter();
// A picture from FileName with its point 1 at (X, Y) on the layer; a file
// that does not decode shows "Not a Valid Picture Format" and gives a blank
// 10 x 10 picture, a missing file gives none.
TFigure* AddPictureFromFile(TDLDrawing& Drawing, std::int32_t Layer, const QString& FileName, double X, double Y);
// The image as a picture at 180 dots per inch with its point 1 at (X, Y).
TFigure* AddPicture(TDLDrawing& Drawing, std::int32_t Layer, const QImage& Image, double X, double Y);
// A metafile figure from FileName with its point 1 at (X, Y); a file that
// cannot be read or is no metafile shows why and gives none.
TFigure* AddMetafileFromFile(TDLDrawing& Drawing, std::int32_t Layer, const QString& FileName, double X, double Y);
// A file chosen as a picture: ".emf" and ".wmf" make a metafile figure, any
// other file a picture.
TFigure* InsertPictureFile(TDLDrawing& Drawing, std::int32_t Layer, const QString& FileName, double X, double Y);
// The picture tool's click: the image the tool carries, else the file it
// names, else a file chosen in the open dialog (cancel inserts nothing).
TFigure* InsertPictureTool(TDLDrawing& Drawing, std::int32_t Layer, const QImage* Image, const QString& FileName,
                           double X, double Y);

}  // namespace orv

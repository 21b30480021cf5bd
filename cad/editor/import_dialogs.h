// The import commands' windows: the DXF import a window's command runs and
// the progress dialogs of the DXF and metafile imports. The imports
// themselves (dxf_import.h, metafile_import.h) belong to the document and
// show no window.
#pragma once

#include <cstdint>

#include "cad/model/dxf_import.h"
#include "cad/model/metafile_import.h"

class QWidget;

namespace orv {

class IUserPrompts;
class TDLDrawing;

// The import a window's command runs: a file chooser with the DXF filter,
// then the import without points into IntoLayer (-1: a new layer
// "DXFLayer"), with a progress dialog over Parent. False when no file was
// chosen or nothing was imported.
bool ImportDXFFile(TDLDrawing& Drawing, IUserPrompts& Prompts, QWidget* Parent, std::int32_t IntoLayer = -1);

// Progress dialogs for an import started from a window: each shows after a
// short while, keeps the window painted and offers Cancel.
TDXFProgress DXFProgressDialog(QWidget* Parent);
TMetafileProgress MetafileProgressDialog(QWidget* Parent);

}  // namespace orv

// Types of the drawing editor and its view: the page and view settings that
// documents store, and the mouse and drag events of the drawing surface.
// The styles, page corners and shift state the figures use are in the
// geometry kit's figure_types.h; the mouse state of a drag is the editor's
// own (TMouseState).
#pragma once

#include <cstdint>
#include <functional>

#include "foundation/geom/figure_types.h"
#include "foundation/geom/types.h"

namespace orv {

// Published enumerations. Ordinals are stored in documents: never reorder.
enum class TDetailStyle : std::int32_t { dsZoom, dsIsometry };
enum class TPageLayout : std::int32_t {
  plA0, plA1, plA2, plA3, plA4, plA5, plA6, plB4, plB5, plTabloid, plLetter, plCustom
};
enum class TPageOrient : std::int32_t { poLandscape, poPortrait };
enum class TGridType : std::int32_t { grtLine, grtPoint, grtCross };
// "Ninty" is the published spelling.
enum class TGuideTraces : std::int32_t { gtNone, gtNinty, gtThirty, gtFortyFive, gtSixty };

enum class TMouseButton : std::int32_t { mbLeft, mbRight, mbMiddle };
enum class TDragState : std::int32_t { dsDragEnter, dsDragLeave, dsDragMove };

// Opaque drag object; whoever starts a drag defines what it carries.
class TDragObject;

// Event handlers of the drawing surface. Coordinates are world coordinates.
// Sender, Source and Target are opaque object handles.
using TMouseTraceEvent = std::function<void(void* Sender, TShiftState Shift, double X, double Y)>;
using TMousePushEvent =
    std::function<void(void* Sender, TMouseButton Button, TShiftState Shift, double X, double Y)>;
using TMousePullEvent =
    std::function<void(void* Sender, TMouseButton Button, TShiftState Shift, double X, double Y)>;
using TDropDragEvent = std::function<void(void* Sender, void* Source, double X, double Y)>;
using TDragTraceEvent =
    std::function<void(void* Sender, void* Source, double X, double Y, TDragState State, bool& Accept)>;
using TDragEndEvent = std::function<void(void* Sender, void* Target, double X, double Y)>;
using TDragStartEvent = std::function<void(void* Sender, TDragObject*& DragObject)>;

}  // namespace orv

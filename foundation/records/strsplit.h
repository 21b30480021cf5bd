// The small splitter of the document (joins lines).
#pragma once

#include <string_view>

#include "foundation/geom/types.h"

namespace orv {

// Splits Text at the first character of Separator. Carriage returns become
// spaces first. Empty fields between separators count; a trailing separator
// adds one empty element. An empty Text answers 0 and leaves Parts as it was;
// otherwise Parts is replaced and the element count answered.
int SplitString(std::string_view Text, std::string_view Separator, TStringArray& Parts);

}  // namespace orv

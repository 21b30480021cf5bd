// The two small splitters of the document (joins lines) and the editor's command line.
#pragma once

#include <string_view>

#include "cad/base/geom/types.h"

namespace orv {

// Splits Text at the first character of Separator. Carriage returns become
// spaces first. Empty fields between separators count; a trailing separator
// adds one empty element. An empty Text answers 0 and leaves Parts as it was;
// otherwise Parts is replaced and the element count answered.
int SplitString(std::string_view Text, std::string_view Separator, TStringArray& Parts);

// Splits an editor command line "CMD p1,p2 p3": Parts[0] is the command (the
// text before the first space), the parameters follow, split at "," and " "
// (an empty parameter stands between two adjacent separators; a trailing one
// adds nothing). Answers the number of parameters, or -1 for an empty Text
// (Parts then stays as it was).
int SplitCommand(std::string_view Text, TStringArray& Parts);

}  // namespace orv

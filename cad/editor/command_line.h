// The editor's text command line: "LINE 0,0,10,10" and its kin.
#pragma once

#include <string>
#include <vector>

namespace orv {

// The command is the text up to the first blank; the rest is cut into
// parameters at every "," and every blank (two separators in a row give an
// empty parameter; an empty last part is dropped).
void SplitCommandLine(const std::string& Line, std::string& Command, std::vector<std::string>& Params);
// A number written with "." (no locale, no thousands separator, nothing after it).
bool ParseCommandNumber(const std::string& Text, double& Value);

}  // namespace orv

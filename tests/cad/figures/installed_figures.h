// The figure classes a test file makes and reads back, registered as the test
// program starts: a namespace-scope constant of TInstalledFigures<...> installs
// them in the order given. Installing a class twice (two files of one program)
// is harmless.
#pragma once

namespace orv::test {

template <class... TFigures>
struct TInstalledFigures {
  TInstalledFigures() { (TFigures::Install(), ...); }
};

}  // namespace orv::test

// libFuzzer target: a byte buffer as a report template, filled from a small
// data set whose values hold every character RTF gives a meaning to. The
// filler either fills it within its bounds or refuses it with its message;
// the data's values, written as RTF text, are plain printable ASCII in which
// no brace or backslash is left bare. Nothing may crash, hang or grow without
// bound.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/report/rtf_template.h"

namespace {

const orv::TReportData& Data() {
  static const orv::TReportData data = {
      {{"Water_Exist", "True"}, {"Title", "Clay {soft} \\ \xCE\xB1\t\x01\xF0\x9F\x98\x80"}},
      {{"sur", {"PointNo", "X", "Y"}, {{"1", "0.000", "20.000"}, {"2", "40.000", "10.000"}}},
       {"water1", {"PointNo", "X", "Y"}, {}},
       {"soils", {"Id", "Des"}, {{"1", "Clay {soft} \\"}, {"2", "\xFF\xC0\x80}{"}}},
       {"slices", {"Id", "width"}, {{"1", "1.00"}, {"2"}}}}};
  return data;
}

// Printable ASCII only, and every brace or backslash escaped.
bool IsPlainRtfText(std::string_view S) {
  for (std::size_t i = 0; i < S.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(S[i]);
    if (c < 0x20 || c > 0x7E) return false;
    if (c == '{' || c == '}') return false;
    if (c == '\\') {
      if (i + 1 >= S.size()) return false;
      const char next = S[i + 1];
      if (next == '\\' || next == '{' || next == '}') ++i;
      else if (!(next == 'u' || next == 't')) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  orv::TTemplateLimits limits;
  limits.MaxOutput = 1 << 20;
  limits.MaxSteps = 200'000;
  try {
    const std::string out = orv::FillRtfTemplate(bytes, Data(), limits);
    if (out.size() > limits.MaxOutput) __builtin_trap();
  } catch (const orv::ERtfTemplateError&) {
    // A template the filler refuses: the command shows the message and writes nothing.
  }
  if (!IsPlainRtfText(orv::RtfText(bytes))) __builtin_trap();
  return 0;
}

/*
 * Supplies the transforms, the tally of entities passed over with its message, the read error
 * texts and a byte source over memory. Matrices act on row vectors, so products read left to right
 * in order of application. The tally is filled one entity at a time and turned into a sentence
 * afterwards.
 */
#include "cad/dxf/dxf_types.h"

#include <algorithm>
#include <cstring>

namespace orv {

DXF_Matrix DXF_Matrix::Translation(double X, double Y, double Z) {
  DXF_Matrix M;
  M.m[3][0] = X;
  M.m[3][1] = Y;
  M.m[3][2] = Z;
  return M;
}

// The offset sits in the fourth row: Translation(5, 0, 0) takes (1, 2, 3) to (6, 2, 3). The fourth
// column is not used.
TDoublePoint DXF_Matrix::Apply(const TDoublePoint& P) const {
  return TDoublePoint{P.x * m[0][0] + P.y * m[1][0] + P.z * m[2][0] + m[3][0],
                      P.x * m[0][1] + P.y * m[1][1] + P.z * m[2][1] + m[3][1],
                      P.x * m[0][2] + P.y * m[1][2] + P.z * m[2][2] + m[3][2]};
}

DXF_Matrix operator*(const DXF_Matrix& A, const DXF_Matrix& B) {
  DXF_Matrix R;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double s = 0.0;
      for (int k = 0; k < 4; ++k) s += A.m[i][k] * B.m[k][j];
      R.m[i][j] = s;
    }
  return R;
}

DXF_Transform Compose(const DXF_Transform& Own, const DXF_Transform& Parent) {
  if (Own && Parent) return *Own * *Parent;
  // With both absent this returns the empty Parent.
  return Own ? Own : Parent;
}

void DXF_Skipped::Note(const std::string& Kind) {
  for (auto& [name, count] : Kinds)
    if (name == Kind) {
      ++count;
      return;
    }
  // A kind already listed goes on counting under its name even when the list is full.
  if (Kinds.size() < kMaxKinds)
    Kinds.emplace_back(Kind, 1);
  else
    ++OtherKinds;
}

std::int64_t DXF_Skipped::Total() const {
  std::int64_t n = OtherKinds;
  for (const auto& k : Kinds) n += k.second;
  return n;
}

std::string SkippedEntitiesMessage(const DXF_Skipped& Skipped) {
  if (Skipped.Empty()) return {};
  constexpr std::size_t kParts = 6;
  std::vector<std::string> parts;
  std::int64_t other = Skipped.OtherKinds;
  // Six kinds are all named if nothing else was counted. With seven, the first five are named and
  // the last two summed as the sixth part.
  const bool fold = Skipped.Kinds.size() > kParts || (other > 0 && Skipped.Kinds.size() == kParts);
  for (std::size_t i = 0; i < Skipped.Kinds.size(); ++i) {
    const auto& [name, count] = Skipped.Kinds[i];
    if (fold && i + 1 >= kParts)
      other += count;
    else
      parts.push_back(std::to_string(count) + " " + name);
  }
  if (other > 0) parts.push_back(std::to_string(other) + " other");
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text += i + 1 == parts.size() ? " and " : ", ";
    text += parts[i];
  }
  return text + (Skipped.Total() == 1 ? " entity was not imported." : " entities were not imported.");
}

DXF_read_exception::DXF_read_exception(const std::string& Text, std::int64_t Line)
    : std::runtime_error(Text + "\r\nError occured at or near line number " + std::to_string(Line)) {}

DXF_read_exception::DXF_read_exception(const std::string& Text) : std::runtime_error(Text) {}

std::int64_t DXF_MemorySource::Read(char* Buffer, std::size_t Size) {
  const std::size_t n = std::min(Size, FBytes.size() - FPos);
  // FPos never passes the size, so the subtraction cannot wrap; at the end n is 0, which tells the
  // reader to stop. The guard keeps a null pointer of an empty view from memcpy.
  if (n > 0) std::memcpy(Buffer, FBytes.data() + FPos, n);
  FPos += n;
  return static_cast<std::int64_t>(n);
}

}  // namespace orv

// The DXF entity classes: one class per entity type read, the block
// definitions, the scratch record an entity's pairs are read into, the
// object coordinate systems, colours and extents.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cad/dxf/dxf_types.h"

namespace orv {

class DXF_Converter;
class Entity_List;
class Block_;

// One entity's group pairs, read before the entity is built.
struct abstract_entity {
  std::array<TDoublePoint, 4> Points{};  // groups 10.., 11.., 12.., 13..
  double Elevation = 0, Thickness = 0, Height = 0;  // 38, 39, 40
  double ScaleX = 0, ScaleY = 0, ScaleZ = 0;        // 41, 42, 43
  double Angle1 = 0, Angle2 = 0;                    // 50, 51 (degrees)
  std::int32_t Colour = 0;                          // 62
  std::int32_t EntitiesFollow = 0;                  // 66
  std::int32_t Flags = 0;                           // 70
  std::array<std::int32_t, 4> Ints{};               // 71..74
  std::string Text, Name, Prompt, Layer;            // 1, 2, 3, 8
  TDoublePoint Extrusion{0, 0, 1};                  // 210, 220, 230
};

// The colour of a DXF colour number (|n| mod 13 of the program's table).
TColor DXFColour(std::int32_t Number);
// A unit vector of the extrusion; (0, 0, 1) when it has no length.
TDoublePoint UnitExtrusion(const TDoublePoint& N);
// The arbitrary axis transform of a unit extrusion; none for (0, 0, 1).
DXF_Transform ArbitraryAxis(const TDoublePoint& N);

class DXF_Entity {
 public:
  virtual ~DXF_Entity() = default;
  // The name of the entity list the entity is filed in.
  virtual const char* ClassName() const = 0;
  virtual void SetOCS(const TDoublePoint& Extrusion);
  virtual void ResolveBlocks(const Entity_List* /*BlockList*/) {}
  virtual void SetColour(std::int32_t Number);
  virtual void UpdateExtents(TDoublePoint& Max, TDoublePoint& Min) const = 0;
  // Makes the entity's figures on Layer, under the transform handed down.
  virtual void ConvertToFigures(DXF_Converter& C, std::int32_t Layer, const DXF_Transform& Parent) const = 0;

  std::int32_t ColourNumber = 0;
  TColor Colour = clBlack;
  TDoublePoint Extrusion{0, 0, 1};
  DXF_Transform OCS;

 protected:
  static void Grow(TDoublePoint& Max, TDoublePoint& Min, const TDoublePoint& P);
};
using DXF_EntityPtr = std::unique_ptr<DXF_Entity>;

class Block_ : public DXF_Entity {
 public:
  Block_(const std::string& Name, const TDoublePoint& Base);
  const char* ClassName() const override { return "Block_"; }
  void UpdateExtents(TDoublePoint&, TDoublePoint&) const override {}
  void ConvertToFigures(DXF_Converter& C, std::int32_t Layer, const DXF_Transform& Parent) const override;

  std::string Name;
  TDoublePoint BasePoint;
  std::vector<DXF_EntityPtr> Entities;
};

class Point_ : public DXF_Entity {
 public:
  Point_(const TDoublePoint& Extrusion, std::int32_t Colour, const TDoublePoint& P);
  const char* ClassName() const override { return "Point_"; }
  void UpdateExtents(TDoublePoint& Max, TDoublePoint& Min) const override;
  void ConvertToFigures(DXF_Converter& C, std::int32_t Layer, const DXF_Transform& Parent) const override;

  TDoublePoint Point;
};

class Text_ : public Point_ {
 public:
  Text_(const TDoublePoint& Extrusion, std::int32_t Justify, std::int32_t Colour, double Height,
        const std::string& Text, const TDoublePoint& Align, const TDoublePoint& P);
  const char* ClassName() const override { return "Text_"; }
  void ConvertToFigures(DXF_Converter& C, std::int32_t Layer, const DXF_Transform& Parent) const override;

  double Height;
  std::string Text;
  TDoublePoint AlignPoint;
  std::int32_t Justify;

 protected:
  void MakeText(DXF_Converter& C, std::int32_t Layer, const std::string& Shown) const;
};

class Attrib_ : public Text_ {
 public:
  Attrib_(const abstract_entity& R);
  const char* ClassName() const override { return "Attrib_"; }
  void ConvertToFigures(DXF_Converter& C, std::int32_t Layer, const DXF_Transform& Parent) const override;

  std::string Value;
  bool Visible;
};

class Attdef_ : public Attrib_ {
 public:
  explicit Attdef_(const abstract_entity& R) : Attrib_(R), Prompt(R.Prompt) {}
  const char* ClassName() const override { return "Attdef_"; }

  std::string Prompt;
};

class Insert_ : public Point_ {
 public:
  static constexpr std::size_t kMaxAttribs = 16;
  // Raises DXF_error with more than kMaxAttribs attributes.
  Insert_(const TDoublePoint& Extrusion, const std::string& Name, std::vector<std::unique_ptr<Attrib_>> Attribs,
          std::int32_t Colour, double RotationDegrees, const TDoublePoint& Scale, const TDoublePoint& P);
  const char* ClassName() const override { return "Insert_"; }
  void SetOCS(const TDoublePoint& Extrusion) override;
  // Finds the named block (the first of that name, case counting) once;
  // raises DXF_error when there is none.
  void ResolveBlocks(const Entity_List* BlockList) override;
  void ConvertToFigures(DXF_Converter& C, std::int32_t Layer, const DXF_Transform& Parent) const override;

  std::string BlockName;
  TDoublePoint Scale;
  double Rotation;  // radians
  std::vector<std::unique_ptr<Attrib_>> Attribs;
  const Block_* Block = nullptr;
};

class Line_ : public Point_ {
 public:
  Line_(const TDoublePoint& P1, const TDoublePoint& P2, std::int32_t Colour);
  const char* ClassName() const override { return "Line_"; }
  void UpdateExtents(TDoublePoint& Max, TDoublePoint& Min) const override;
  void ConvertToFigures(DXF_Converter& C, std::int32_t Layer, const DXF_Transform& Parent) const override;

  TDoublePoint EndPoint;
};

class Circle_ : public Point_ {
 public:
  Circle_(const TDoublePoint& Extrusion, std::int32_t Colour, double Radius, const TDoublePoint& Centre);
  const char* ClassName() const override { return "Circle_"; }
  void UpdateExtents(TDoublePoint& Max, TDoublePoint& Min) const override;
  void ConvertToFigures(DXF_Converter& C, std::int32_t Layer, const DXF_Transform& Parent) const override;

  double Radius;
};

class Arc_ : public Circle_ {
 public:
  Arc_(const TDoublePoint& Extrusion, std::int32_t Colour, double StartDegrees, double EndDegrees, double Radius,
       const TDoublePoint& Centre);
  const char* ClassName() const override { return "Arc_"; }
  void UpdateExtents(TDoublePoint& Max, TDoublePoint& Min) const override;
  void ConvertToFigures(DXF_Converter& C, std::int32_t Layer, const DXF_Transform& Parent) const override;

  double StartAngle, EndAngle;  // radians
};

class Polyline_ : public DXF_Entity {
 public:
  // Closed given, or the last vertex repeating the first (then dropped) when
  // KeepAll is false; meshes keep every vertex.
  Polyline_(const TDoublePoint& Extrusion, bool Closed, std::int32_t Colour, TDoublePointArr Vertices,
            bool KeepAll = false);
  const char* ClassName() const override { return "Polyline_"; }
  void UpdateExtents(TDoublePoint& Max, TDoublePoint& Min) const override;
  void ConvertToFigures(DXF_Converter& C, std::int32_t Layer, const DXF_Transform& Parent) const override;

  TDoublePointArr Vertices;
  bool Closed = false;

 protected:
  // The vertices mapped (none when one of them does not map).
  bool MapAll(DXF_Converter& C, const DXF_Transform& T, const std::vector<std::size_t>& Indices,
              TDoublePointArr& Out) const;
};

class Face3D_ : public Polyline_ {
 public:
  Face3D_(const TDoublePoint& Extrusion, std::int32_t Colour, TDoublePointArr Corners)
      : Polyline_(Extrusion, true, Colour, std::move(Corners)) {}
  const char* ClassName() const override { return "Face3D_"; }
};

class Solid_ : public Face3D_ {
 public:
  Solid_(const TDoublePoint& Extrusion, std::int32_t Colour, TDoublePointArr Corners, double Thickness)
      : Face3D_(Extrusion, Colour, std::move(Corners)), Thickness(Thickness) {}
  const char* ClassName() const override { return "Solid_"; }
  double Thickness;
};

class Polygon_mesh_ : public Polyline_ {
 public:
  Polygon_mesh_(TDoublePointArr Vertices, std::int32_t Colour, std::int32_t M, std::int32_t N, bool ClosedM,
                bool ClosedN);
  const char* ClassName() const override { return "Polygon_mesh_"; }
  void ConvertToFigures(DXF_Converter& C, std::int32_t Layer, const DXF_Transform& Parent) const override;

  std::int32_t M, N;
  bool ClosedM, ClosedN;
};

class Polyface_mesh_ : public Polyline_ {
 public:
  static constexpr std::size_t kMaxFaces = 4096;
  using Face = std::array<std::int32_t, 4>;
  Polyface_mesh_(TDoublePointArr Vertices, std::int32_t Colour, std::vector<Face> Faces);
  const char* ClassName() const override { return "Polyface_mesh_"; }
  void ConvertToFigures(DXF_Converter& C, std::int32_t Layer, const DXF_Transform& Parent) const override;

  std::vector<Face> Faces;
};

// The entities of one class on one DXF layer, in reading order.
class Entity_List {
 public:
  Entity_List(const std::string& Name, class DXF_Layer* Owner) : Name(Name), Owner(Owner) {}
  std::string Name;
  DXF_Layer* Owner;
  std::vector<DXF_EntityPtr> Entities;
};

class DXF_Layer {
 public:
  explicit DXF_Layer(const std::string& Name, std::int32_t Colour = 0) : Name(Name), Colour(Colour) {}
  // Files the entity into the list of its class (made when missing); a
  // colour by block (0) or by layer (256) becomes the layer's.
  void AddEntity(DXF_EntityPtr Entity);
  Entity_List* FindList(const std::string& ListName) const;

  std::string Name;
  std::int32_t Colour;
  std::vector<std::unique_ptr<Entity_List>> Lists;
  std::vector<std::string> ListNames;
};
using DXF_LayerList = std::vector<std::unique_ptr<DXF_Layer>>;

}  // namespace orv

// The DXF reader: ASCII group-code / value pairs from a byte source, the
// sections HEADER (extents), TABLES (layers), BLOCKS and ENTITIES, the read
// errors and their messages, and the extents computed from the entities.
//
// The file is read in one pass: the four sections are taken by name wherever
// they stand and any other section is passed over to its ENDSEC, so a line
// number in a message is always the true one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cad/dxf/dxf_entities.h"
#include "cad/dxf/dxf_types.h"

namespace orv {

class DXF_Reader {
 public:
  static constexpr std::size_t kBufferSize = 4096;
  static constexpr std::size_t kMaxLine = 255;
  static constexpr std::size_t kMaxVertices = 8192;

  DXF_Reader(IDXFByteSource& Source, IDXFHost& Host);

  // Reads everything; read errors are shown through the host and end the
  // reading, what was read stays. Raises DXF_error (an error outside the
  // entities that is not a read error) and DXF_cancelled.
  bool ReadFile();
  DXF_LayerList TakeLayers() { return std::move(FLayers); }
  TDoublePoint ExtMin{}, ExtMax{};
  // The entities of the ENTITIES section passed over by kind.
  DXF_Skipped Skipped;

  // ---- Scanning ----------------------------------------------------------------------------------------
  bool ReadLine();
  std::int32_t ReadGroupCode();
  void PushBack(std::int32_t Code);
  double ValueFloat() const;
  std::int32_t ValueInteger() const;
  bool ReadPoint(TDoublePoint& P);
  const std::string& Line() const { return FLine; }
  std::int32_t LayerIndex(const std::string& Name) const;

  // ---- Sections ----------------------------------------------------------------------------------------------
  bool ReadHeader();
  bool ReadTables();
  bool ReadLayerTable();
  bool ReadBlocks();
  bool ReadEntities();
  // Passes over pairs to (0, "ENDSEC"); false when the pairs end first.
  bool SkipSection();

  // ---- Entities (dxf_reader_entities) -----------------------------------------------------------------------
  // Name is taken by value: it is usually the current line, which reading the entity replaces.
  bool ReadEntity(std::string Name, const std::string& Terminator, std::int32_t& Layer,
                  DXF_EntityPtr& Entity);
  // The entity kinds ReadEntity makes entities of.
  static bool TakesEntity(const std::string& Name);
  bool ReadBlock();
  const Entity_List* FindBlockList() const;

 private:
  bool ReadByte(char& C);
  bool PeekByte(char& C);
  bool Refill();
  [[noreturn]] void Fail(const std::string& Text) const;
  bool ReadEntityRecord(abstract_entity& R);
  bool ReadRecordOnLayer(abstract_entity& R, std::int32_t& Layer);
  std::int32_t LayerFor(const std::string& Name);
  bool ReadSimpleEntity(const std::string& Name, std::int32_t& Layer, DXF_EntityPtr& Entity);
  bool ReadInsert(std::int32_t& Layer, DXF_EntityPtr& Entity);
  bool ReadPolyline(std::int32_t& Layer, DXF_EntityPtr& Entity);
  void ComputeExtents();

  IDXFByteSource& FSource;
  IDXFHost& FHost;
  std::vector<char> FBuffer;
  std::size_t FFill = 0, FPos = 0;
  std::int64_t FBytesRead = 0;
  std::int32_t FIOState = 0;
  std::string FLine;
  std::int64_t FLineCount = 0;
  std::int32_t FLastCode = 0;
  bool FPushedBack = false;
  DXF_LayerList FLayers;
};

}  // namespace orv

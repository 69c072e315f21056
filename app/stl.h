#pragma once
// STL files: the reader of workpiece models (text and binary form, several solids), the two
// writers of the machined part and the export command.
//
// Triangles handed to or received from the library are in its model frame, whose Y axis is the
// machine's Z axis: a file point (x, y, z) is the model point (x, z, -y), a model point (x, y, z)
// is the file point (x, -z, y).

#include <array>
#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "engine/fraxion.h"

namespace kavrion {

class Host;
struct Session;

using TriangleList = std::vector<Triangle>;

// The most triangles one model may hold (1.9 GB in memory): far above any workpiece model, and it
// keeps a hostile file from exhausting memory. A file with more is refused.
inline constexpr size_t kMaxStlTriangles = 20'000'000;

using Point3 = std::array<double, 3>;
Point3 FileToModel(const Point3& p);
Point3 ModelToFile(const Point3& p);

// The stored form of a facet whose model-frame vertices v0, v1, v2 come in file order: the
// vertices reversed (a = v2, c = v0) and the unit normal (c - b) x (a - b), zero when the
// vertices are collinear. The vertices must be finite.
Triangle MakeStlTriangle(const Point3& v0, const Point3& v1, const Point3& v2);

// Reads an STL file: the text form first, then the binary form. nullopt when the file cannot be
// opened, yields no triangle in either form, holds a coordinate that is not a finite number, or
// holds more than kMaxStlTriangles triangles. A text file may start with a UTF-8 byte-order mark
// and end its lines with LF, CR LF or CR. A binary file whose first solid's facets fill the file
// is read by its size, whatever its count says; a binary solid that ends before its count is
// refused. Progress (text 161) in KiB when a host is given.
std::optional<TriangleList> ReadStl(const std::string& path, Host* host = nullptr);
// The same on an open stream (read from its start).
std::optional<TriangleList> ReadStl(std::istream& in, Host* host = nullptr);

// Write the triangles (model frame) as an STL file, replacing the file atomically. False when the
// file cannot be written. Progress (text 171) in units of 1024 triangles when a host is given.
bool WriteStlBinary(const std::string& path, const Triangle* triangles, size_t count, Host* host = nullptr);
bool WriteStlText(const std::string& path, const Triangle* triangles, size_t count, Host* host = nullptr);
// The file bytes the writers produce.
std::string EncodeStlBinary(const Triangle* triangles, size_t count, Host* host = nullptr);
std::string EncodeStlText(const Triangle* triangles, size_t count, Host* host = nullptr);

// Command 40011 "Exportieren...": the library's current part as an STL file in the form of the
// filter the user chose (1 binary, 2 text). Message 187 without a part, 188 when writing fails.
void ExportPart(Session& s);

} // namespace kavrion

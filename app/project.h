#pragma once
// The project file (".sim"): a version word, then the machine, tools, program, workpiece, search,
// error-list, optimisation, machining-times and information modules in this order, each written
// and read by its owner. Binary, little-endian, no padding, no trailer. Also the four file
// commands New, Open, Save and Save As.

#include <cstdint>
#include <iosfwd>
#include <string>

namespace kavrion {

struct Session;

inline constexpr int32_t kProjectVersion = 1;

// The whole project to a stream; false at the first module whose writer fails.
bool WriteProject(Session& s, std::ostream& out);
// The whole project from a stream; false on a wrong version or at the first module whose reader
// fails (the readers behind it are not called). No message, no reset.
bool ReadProject(Session& s, std::istream& in);

// Writes the project file; the old file is replaced only by a complete new one. On failure
// message 183 with the path and false; the data in memory is untouched.
bool SaveProject(Session& s, const std::string& path);
// Replaces the current project by the file's. On failure false and the project as it was: message
// 185 with the path when the file cannot be read, 328 when it is damaged or no project.
bool LoadProject(Session& s, const std::string& path);
// Every module but the machine reset to its state after a start without a setup file; the
// project path cleared.
void NewProject(Session& s);

// Commands 40007 "Öffnen...", 40009 "Speichern", 40008 "Speichern unter..." (40006 "Neu" is
// NewProject): the file name from the host, the project path kept in the session.
void OpenProjectCommand(Session& s);
void SaveProjectCommand(Session& s);
void SaveProjectAsCommand(Session& s);

} // namespace kavrion

#pragma once
// Loads program text through the real loader with a fresh session and an empty registry.

#include <memory>
#include <string>
#include <string_view>

#include "app/session.h"
#include "nc/program_ops.h"

namespace kavrion::test {

struct LoadOptions {
    int inch = 0;
    int relativeIjk = 0;
    int turning = 0;
    int defaultTool = 0;
};

class LoadedProgram {
  public:
    LoadedProgram();
    ~LoadedProgram();
    // Writes `text` to a temporary file and loads it; returns LoadProgram's result.
    bool Load(std::string_view text, int fileType, LoadOptions o = {});
    const NcBlock& Block(std::size_t i) const { return session->program.blocks.at(i); }
    const Program& program() const { return session->program; }
    std::string TempPath(std::string_view name) const;

    SilentHost host;
    std::unique_ptr<RegistryStore> registry;
    std::unique_ptr<Session> session;
    std::string dir;
};

} // namespace kavrion::test

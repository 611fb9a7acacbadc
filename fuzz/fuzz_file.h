// One scratch file per fuzzing process, for the readers that take a path:
// each input is written to it and read back through the same call the
// application makes.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace vexlo::fuzz {

class CScratchFile {
public:
    explicit CScratchFile(std::string_view name) {
        const char* tmp = std::getenv("TMPDIR");
        std::filesystem::path dir = (tmp != nullptr && *tmp != '\0') ? tmp : "/tmp";
        m_path = dir / ("vexlo-fuzz-" + std::to_string(::getpid()) + "-" + std::string(name));
    }
    ~CScratchFile() {
        std::error_code ec;
        std::filesystem::remove(m_path, ec);
    }
    CScratchFile(const CScratchFile&) = delete;
    CScratchFile& operator=(const CScratchFile&) = delete;

    const std::filesystem::path& Write(std::string_view bytes) {
        std::ofstream out(m_path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::fprintf(stderr, "cannot write the scratch file %s\n", m_path.c_str());
            std::abort();
        }
        return m_path;
    }
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

}  // namespace vexlo::fuzz

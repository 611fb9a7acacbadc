// A fresh folder for one test, removed with everything in it afterwards.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace vexlo::testing {

// Owns one folder per test; copying is deleted so that only one object ever removes the folder.
class CTempFolder {
public:
    CTempFolder() {
        // mkdtemp writes the random name over the trailing XXXXXX in place, so it is handed the
        // string's own buffer through data().
        std::string pattern = (std::filesystem::temp_directory_path() / "vexlo-storage-XXXXXX").string();
        // ADD_FAILURE marks the test failed without returning, so construction still completes.
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot create a temporary folder";
        m_path = pattern;
    }
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;
    ~CTempFolder() {
        std::error_code ec;
        // The owner's rights on the folder itself are added back first, so a test that took them
        // away does not stop remove_all; the error_code overloads keep the destructor from
        // throwing.
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(m_path, ec);
    }

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(std::string_view name) const { return m_path / name; }

    // Every entry of the folder, by name (to see stray temporary files).
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        // directory_iterator lists direct entries only, in no set order, so the names are sorted
        // for comparison with a fixed list.
        for (const auto& e : std::filesystem::directory_iterator(m_path)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path m_path;
};

inline void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
    // trunc replaces any earlier content, and binary keeps the bytes unchanged.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // ASSERT_TRUE in a void helper returns from the helper only, not from the calling test.
    ASSERT_TRUE(out.good()) << path;
}

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace vexlo::testing

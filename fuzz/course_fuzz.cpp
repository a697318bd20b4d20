// Fuzzes the course file reader: no crash, no undefined behaviour, and a file it refuses
// gives one line that names the file and says why.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/race/CourseFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const game::CourseLoad load = game::ParseCourse(text, "fuzz.json");
    if (!load.course) {
        if (load.error.empty() || load.error.find('\n') != std::string::npos) std::abort();
        if (load.error.find("fuzz.json") == std::string::npos) std::abort();
        return 0;
    }
    if (!load.error.empty()) std::abort();
    return 0;
}

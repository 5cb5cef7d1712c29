#include "support/TestGroup.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {
std::map<std::string, testgroup::Run>& tests() {
    static std::map<std::string, testgroup::Run> all;
    return all;
}
bool duplicate = false;
} // namespace

bool testgroup::add(const char* file, Run run) {
    const std::filesystem::path path(file);
    const std::string name = path.parent_path().filename().string() + "_" + path.stem().string();
    const bool added = tests().emplace(name, run).second;
    if (!added) {
        std::fprintf(stderr, "two tests named %s\n", name.c_str());
        duplicate = true;
    }
    return added;
}

// argv[1] names the test ("platform_tst_clock"); it becomes argv[0], so the test sees the
// application name it had as an executable of its own, and the rest goes to QTest.
int main(int argc, char** argv) {
    const auto it = argc > 1 ? tests().find(argv[1]) : tests().end();
    if (duplicate || it == tests().end()) {
        std::fprintf(stderr, "usage: %s TEST [QTest options]; tests:\n", argv[0]);
        for (const auto& [name, run] : tests())
            std::fprintf(stderr, "  %s\n", name.c_str());
        return 2;
    }
    std::vector<char*> args(argv + 1, argv + argc);
    args.push_back(nullptr);
    return it->second(argc - 1, args.data());
}

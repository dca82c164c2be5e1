// The browser toolchain's floating-point to_chars/from_chars (web/include/charconv) against what the
// desktop's C++ library gives for the texts the game writes and reads. Built with em++ and run with node
// by tests/web/check.sh (a .cc file, so the desktop test build's *.cpp glob leaves it out).
#include <charconv>
#include <cstdio>
#include <cstring>

int main() {
    int bad = 0;
    const struct {
        float value;
        const char* text;
    } shortest[] = {{5.0f, "5"},     {0.13333334f, "0.13333334"}, {1e-5f, "1e-05"},
                    {-2.5f, "-2.5"}, {1234567.0f, "1234567"},     {0.1f, "0.1"}};
    for (const auto& c : shortest) {
        char text[32];
        const auto r = std::to_chars(text, text + sizeof text, c.value);
        *r.ptr = 0;
        if (std::strcmp(text, c.text) != 0)
            std::printf("to_chars(%.9g): \"%s\", not \"%s\"\n", c.value, text, c.text), ++bad;
    }
    char small[2];
    if (std::to_chars(small, small + 2, 0.125f).ec != std::errc::value_too_large)
        std::puts("to_chars overflowed"), ++bad;
    char fixed[32];
    const auto f = std::to_chars(fixed, fixed + sizeof fixed, 3.14159, std::chars_format::fixed, 2);
    *f.ptr = 0;
    if (std::strcmp(fixed, "3.14") != 0) std::printf("fixed: \"%s\"\n", fixed), ++bad;

    const struct {
        const char* text;
        bool ok;
        double value;
        int used;
    } reads[] = {{"1.5", true, 1.5, 3}, {"-2e3x", true, -2000, 4}, {"+1", false, 0, 0},
                 {" 1", false, 0, 0},   {"0x10", true, 0, 1},      {"abc", false, 0, 0},
                 {"", false, 0, 0},     {"1e999", false, 0, 5}};
    for (const auto& c : reads) {
        double value = -1;
        const auto r = std::from_chars(c.text, c.text + std::strlen(c.text), value);
        const bool ok = r.ec == std::errc{};
        if (ok != c.ok || (ok && (value != c.value || r.ptr - c.text != c.used))) {
            std::printf("from_chars(\"%s\"): ok %d, %g, %d read\n", c.text, ok, value,
                        static_cast<int>(r.ptr - c.text));
            ++bad;
        }
    }
    std::printf("charconv: %d wrong\n", bad);
    return bad ? 1 : 0;
}

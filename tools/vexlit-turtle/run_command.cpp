// `vexlit-turtle run`: runs a program K times on one builder and one interpreter, as a program
// item does, and prints the builder as the last run left it as one JSON object. Floats are
// printed as their bit patterns so that other tools can compare results to the bit.
#include "run_command.h"

#include <unistd.h>

#include <bit>
#include <cfloat>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command_line/user_text.h"
#include "turtle/bytecode.h"
#include "turtle/line_builder.h"
#include "turtle/turtle_vm.h"
#include "turtle_asm/program_file.h"

namespace {

// A decimal float, or `0x` and exactly 8 hex digits giving its bit pattern.
std::optional<float> parseFloat(const std::string& text) {
    if (text.starts_with("0x") || text.starts_with("0X")) {
        uint64_t bits = 0;
        // Ten characters are the prefix and 8 digits, so 0x3f800000 gives 1.0 and 0x1 is refused.
        // Any bit pattern passes, including infinity (0x7f800000) and NaN.
        if (text.size() != 10 || !command_line::parseUnsigned(text, 0xffffffffu, bits)) return std::nullopt;
        return std::bit_cast<float>(static_cast<uint32_t>(bits));
    }
    float value = 0.0f;
    if (!command_line::parseNumber(text, -FLT_MAX, FLT_MAX, value)) return std::nullopt;
    return value;
}

// Wraps the parser of the same name in command_line, giving an empty optional on refusal so that
// each option can test and report in two lines.
std::optional<uint64_t> parseUnsigned(const std::string& text, uint64_t high) {
    uint64_t value = 0;
    if (!command_line::parseUnsigned(text, high, value)) return std::nullopt;
    return value;
}

// The zeros for time and seed are placeholders, as parseOptions refuses a command line that lacks
// either. The other values stand when their option is not given.
struct Options {
    std::string file;
    float time = 0.0f;
    uint32_t seed = 0;
    float tempo = 120.0f;
    int32_t beatsPerBar = 4;
    uint64_t runs = 1;
    uint64_t budget = turtle_asm::kDefaultBudget;
};

// Fills `options`; on bad input returns false with a one-line reason.
bool parseOptions(int argc, char** argv, Options& options, std::string& error) {
    // Zero is a valid time and seed, so the values themselves cannot show whether the option was
    // given.
    bool haveTime = false;
    bool haveSeed = false;
    bool haveFile = false;
    bool flags = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (flags && arg == "--") {
            flags = false;
            continue;
        }
        // Only two dashes mark an option here; a lone dash or a name such as -x is taken as the
        // program's file.
        if (!flags || !arg.starts_with("--")) {
            if (haveFile) {
                error = "more than one program given (" + command_line::quoted(options.file) + ", " +
                        command_line::quoted(arg) + ")";
                return false;
            }
            options.file = arg;
            haveFile = true;
            continue;
        }
        // The value is taken before the option's name is looked at, so an unknown option in last
        // place is reported as needing a value. A repeated option overwrites the earlier value.
        if (i + 1 >= argc) {
            error = arg + " needs a value";
            return false;
        }
        const std::string value = argv[++i];
        // Returns false, so that a case can report and leave in one statement. It captures by
        // reference and is used only within this turn of the loop.
        auto bad = [&](const char* expected) {
            error = "bad value " + command_line::quoted(value) + " for " + arg + ": expected " + expected;
            return false;
        };
        if (arg == "--time") {
            const std::optional<float> v = parseFloat(value);
            if (!v) return bad("seconds as a decimal or 0x and 8 hex digits of a float's bits");
            options.time = *v;
            haveTime = true;
        } else if (arg == "--seed") {
            const std::optional<uint64_t> v = parseUnsigned(value, 0xffffffffu);
            if (!v) return bad("a 32-bit unsigned number, decimal or 0x hex");
            options.seed = static_cast<uint32_t>(*v);
            haveSeed = true;
        } else if (arg == "--tempo") {
            const std::optional<float> v = parseFloat(value);
            if (!v) return bad("beats per minute as a decimal or 0x and 8 hex digits of a float's bits");
            options.tempo = *v;
        } else if (arg == "--bpb") {
            int64_t v = 0;
            // Zero and negative counts are let through and reach the interpreter as given.
            if (!command_line::parseWhole(value, INT32_MIN, INT32_MAX, v))
                return bad("a 32-bit signed whole number of beats per bar");
            options.beatsPerBar = static_cast<int32_t>(v);
        } else if (arg == "--runs") {
            const std::optional<uint64_t> v = parseUnsigned(value, UINT64_MAX);
            // At least one run is needed, since the result printed at the end is what the last run
            // left.
            if (!v || *v == 0) return bad("a whole number of runs, at least 1");
            options.runs = *v;
        } else if (arg == "--budget") {
            const std::optional<uint64_t> v = parseUnsigned(value, UINT64_MAX - 1);
            if (!v) return bad("a whole number of instructions per run");
            options.budget = *v;
        } else {
            error = "unknown option " + command_line::quoted(arg);
            return false;
        }
    }
    // Only the first problem is reported, in the order file, time, seed.
    if (!haveFile || options.file.empty()) {
        error = haveFile ? "the program's file name is empty" : "no program given";
    } else if (!haveTime) {
        error = "--time is required";
    } else if (!haveSeed) {
        error = "--seed is required";
    }
    return error.empty();
}

void appendFloat(std::string& out, float value) {
    // Eleven is two quotes, 8 digits and the terminating zero. Padding keeps the width fixed: 1.0
    // becomes "3f800000" and 0.0 becomes "00000000".
    char text[11];
    std::snprintf(text, sizeof(text), "\"%08" PRIx32 "\"", std::bit_cast<uint32_t>(value));
    out += text;
}

void appendFloats(std::string& out, std::initializer_list<float> values) {
    out += '[';
    bool first = true;
    for (const float v : values) {
        if (!first) out += ", ";
        first = false;
        appendFloat(out, v);
    }
    out += ']';
}

const char* boolText(bool value) { return value ? "true" : "false"; }

// Builds the whole object as text. The keys are fixed and the values are numbers, hex strings or
// booleans, so nothing needs escaping.
std::string toJson(bool ok, const LineBuilder& b) {
    std::string out = "{\"ok\": ";
    out += boolText(ok);
    out += ", \"vertices\": [";
    for (uint64_t i = 0; i < b.vertices.count; ++i) {
        const LineVertex& v = b.vertices[i];
        if (i != 0) out += ", ";
        // Each vertex is a flat array of 12 values, told apart only by position: position 0 to 2,
        // thickness 3, normal 4 to 6, colour 7 to 10, progress 11. Reordering them changes the
        // output format for whoever reads it.
        appendFloats(out, {v.position.x, v.position.y, v.position.z, v.thickness, v.normal.x, v.normal.y, v.normal.z,
                           v.color.r, v.color.g, v.color.b, v.color.a, v.progress});
    }
    out += "], \"indices\": [";
    for (uint64_t i = 0; i < b.indices.count; ++i) {
        if (i != 0) out += ", ";
        // Indices are whole numbers and are printed in decimal, not as bit patterns.
        out += std::to_string(b.indices[i]);
    }
    out += "], \"maxProgress\": ";
    appendFloat(out, b.maxProgress);
    out += ", \"progress\": ";
    appendFloat(out, b.progress);
    out += ", \"position\": ";
    appendFloats(out, {b.position.x, b.position.y, b.position.z});
    out += ", \"heading\": ";
    appendFloats(out, {b.heading.x, b.heading.y, b.heading.z});
    out += ", \"color\": ";
    appendFloats(out, {b.color.r, b.color.g, b.color.b, b.color.a});
    out += ", \"background\": ";
    appendFloats(out, {b.background.r, b.background.g, b.background.b, b.background.a});
    out += ", \"backgroundSet\": ";
    out += boolText(b.backgroundSet);
    out += ", \"headMark\": ";
    out += boolText(b.headMark);
    out += ", \"tailMark\": ";
    out += boolText(b.tailMark);
    out += ", \"stripOpen\": ";
    out += boolText(b.stripOpen);
    out += "}\n";
    return out;
}

}  // namespace

int runCommand(int argc, char** argv, const command_line::Tool& tool) {
    auto fail = [&](const std::string& message) { return command_line::failure(tool, "run: " + message); };
    Options options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) return command_line::usageError(tool, "run: " + error);
    std::vector<uint8_t> program;
    if (!turtle_asm::loadProgram(options.file, program, error)) return fail(error);
    // Checked before the interpreter sees the program. The message spells the limit out, so it
    // must change along with the constant.
    if (program.size() > kMaxProgramBytes) {
        return fail(command_line::quoted(options.file) + " is " + std::to_string(program.size()) +
                    " bytes, longer than a program can be (65,535)");
    }

    // Both live outside the loop. Only the builder is reset before each run, so whatever the
    // interpreter keeps between calls carries over to the next run.
    LineBuilder builder;
    TurtleVm vm;
    vm.budget = options.budget;
    bool ok = false;
    const uint64_t tenth = options.runs / 10;
    const bool terminal = isatty(STDERR_FILENO) == 1;
    for (uint64_t run = 1; run <= options.runs; ++run) {
        builder.reset();
        // Overwritten each time, so an earlier run that failed does not show if the last one
        // succeeds.
        ok = vm.run(program.data(), program.size(), &builder, options.time, options.tempo, options.beatsPerBar,
                    options.seed);
        // For 250,000 runs the tenth is 25,000, giving ten lines. The test for 100,000 must stand
        // before the remainder: with fewer than 10 runs the tenth is 0, and dividing by it would
        // be undefined.
        if (terminal && options.runs >= 100000 && run % tenth == 0) {
            std::fprintf(stderr, "vexlit-turtle: run: %" PRIu64 " of %" PRIu64 " runs\n", run, options.runs);
        }
    }

    // Goes to standard error, so standard output still holds nothing but the JSON object.
    if (vm.executed >= options.budget)
        std::fprintf(stderr, "vexlit-turtle: run: cut off after %" PRIu64 " instructions (--budget N allows more)\n",
                     options.budget);
    // Printed in one piece once complete, so a failure never leaves a partial object.
    const std::string json = toJson(ok, builder);
    // Output is buffered, so a full disk may show only at the flush; both results are needed to
    // know the object was written.
    if (std::fwrite(json.data(), 1, json.size(), stdout) != json.size() || std::fflush(stdout) != 0) {
        return fail("cannot write the result");
    }
    // Code 0 means that the result was printed. A run that returned false also ends here, and
    // shows only as "ok": false in the object.
    return 0;
}

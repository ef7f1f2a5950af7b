// The assembler's syntax and its errors, each tied to the line that caused it.
#include "turtle_asm/assembler.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using turtle_asm::assemble;

// Feeds small source strings to assemble and checks the Assembly it returns: the bytes and label
// offsets on success, the line and text of the errors on failure. Faulty source comes back as
// entries in errors, so the tests look at ok() or the error count before they index anything. The
// include tests hand assemble a reader backed by a map in memory, so no disk is touched, and
// compare the outcome with the same program written in one piece.
TEST(Assembler, EverySyntaxFormEncodes) {
    // The less obvious forms: a label shares a line with its instruction, a trailing comma after
    // an operand is ignored, and JMP done names a label defined further down. CALL twice gives no
    // count because .proc already states two parameters, while start is a plain label and needs
    // the 0.
    const char* source =
        "; header comment\n"
        ".const HALF 0.5\n"
        ".var x 3\n"
        ".var big 0x1234\n"
        "start: push HALF          ; constant, lower-case mnemonic\n"
        "    PUSH -2\n"
        "    PUSH f32:0x7fc00001\n"
        "    LOAD x, \n"
        "    STORE big\n"
        "    JMP done\n"
        "    JZ 0x10\n"
        ".proc twice x big\n"
        "    CALL twice\n"
        "    CALL start, 0\n"
        "    PARAMS\n"
        ".byte 0xff 7\n"
        "done: END\n";
    const turtle_asm::Assembly result = assemble(source);
    ASSERT_TRUE(result.ok()) << result.errors.front().message;
    // Operands are little-endian and the number beside each row is its byte offset. PUSH and CALL
    // take 5 bytes, jumps, LOAD and STORE take 3, and PARAMS takes 3 plus 2 for each variable. So
    // .proc at 27 takes 3 + 2 * 2 = 7 bytes and the next CALL starts at 34. The f32: form keeps
    // the exact bits, which a decimal number could not state for a NaN.
    const std::vector<uint8_t> expected = {
        0x01, 0x00, 0x00, 0x00, 0x3f,              // 0  PUSH 0.5
        0x01, 0x00, 0x00, 0x00, 0xc0,              // 5  PUSH -2
        0x01, 0x01, 0x00, 0xc0, 0x7f,              // 10 PUSH NaN with a payload
        0x1b, 0x03, 0x00,                          // 15 LOAD 3
        0x1c, 0x34, 0x12,                          // 18 STORE 0x1234
        0x11, 0x31, 0x00,                          // 21 JMP done (49)
        0x12, 0x10, 0x00,                          // 24 JZ 16
        0x16, 0x02, 0x00, 0x03, 0x00, 0x34, 0x12,  // 27 PARAMS 2: 3 0x1234
        0x15, 0x1b, 0x00, 0x02, 0x00,              // 34 CALL twice with its 2 parameters
        0x15, 0x00, 0x00, 0x00, 0x00,              // 39 CALL start 0
        0x16, 0x00, 0x00,                          // 44 PARAMS 0
        0xff, 0x07,                                // 47 raw bytes
        0x00,                                      // 49 END
    };
    EXPECT_EQ(result.bytes, expected);
    // The .const and .var lines before it emit no bytes, so start is at 0. A .proc name lands in
    // labels as well, at the offset of its PARAMS.
    EXPECT_EQ(result.labels.at("start"), 0u);
    EXPECT_EQ(result.labels.at("twice"), 27u);
    EXPECT_EQ(result.labels.at("done"), 49u);
}

// One faulty source with the single error it must give. Lines count from 1, and message holds only
// the start of the expected text, so a row may leave out a longer ending.
struct ErrorCase {
    const char* source;
    int line;
    const char* message;
};

// Each source holds exactly one fault, since the test below demands exactly one error. Numeric
// limits are tried with the first value outside them, such as 65536 and 256. The 23-digit target
// does not fit in 64 bits, so it shows that a huge number is reported as out of range and not
// wrapped into a small valid one. A duplicate is blamed on the second definition, with the first
// one quoted.
const ErrorCase kErrors[] = {
    {"PUSH 1\nFROB\n", 2, "unknown mnemonic 'FROB'"},
    {".frob 1\n", 1, "unknown directive '.frob'"},
    {"PUSH 1x\n", 1, "bad operand '1x': expected a number or a constant"},
    {"PUSH\n", 1, "PUSH takes one operand (a number or a constant), got 0 operands"},
    {"ADD 1\n", 1, "ADD takes no operands, got 1 operand"},
    {"CALL\n", 1, "CALL takes a target and an argument count, got 0 operands"},
    {"LOAD 65536\n", 1, "bad operand '65536': a variable number is 0 to 65,535"},
    {"LOAD -1\n", 1, "bad operand '-1': expected a variable"},
    {".byte 256\n", 1, "bad operand '256': a byte is 0 to 255"},
    {"\n\nJMP nowhere\n", 3, "undefined label 'nowhere'"},
    {"PUSH nothing\n", 1, "undefined constant 'nothing'"},
    {"LOAD nothing\n", 1, "undefined variable 'nothing'"},
    {".var v 1\nPUSH v\n", 2, "'v' is a variable, not a constant"},
    {"a:\nLOAD a\n", 2, "'a' is a label, not a variable"},
    {"a: END\nCALL a\n", 2, "CALL to 'a' needs an argument count"},
    {"a: END\n\na: END\n", 3, "duplicate label 'a' (first defined on line 1)"},
    {".proc p\nRET\np:\n", 3, "duplicate label 'p' (first defined on line 1)"},
    {".const k 1\n.var k 2\n", 2, "duplicate name 'k' (first defined on line 1)"},
    {"9lives: END\n", 1, "bad name '9lives'"},
    {"JMP 65536\n", 1, "target 65536 is past 65,535"},
    {"JMP 99999999999999999999999\n", 1, "target 99999999999999999999999 is past 65,535"},
};

TEST(Assembler, ErrorsNameTheLineAndTheFault) {
    for (const ErrorCase& c : kErrors) {
        const turtle_asm::Assembly result = assemble(c.source);
        // Stops before errors[0] is read from an empty list, and also proves that one fault does
        // not set off further errors.
        ASSERT_EQ(result.errors.size(), 1u) << c.source;
        EXPECT_EQ(result.errors[0].line, c.line) << c.source;
        // rfind with position 0 can only match at the very start, so this is a prefix test: 0 when
        // the message begins with the expected text, npos otherwise.
        EXPECT_EQ(result.errors[0].message.rfind(c.message, 0), 0u) << c.source << " gave " << result.errors[0].message;
    }
}

// n bytes of raw data, 8 to a line, so the error lands on a known line.
std::string rawBytes(size_t n) {
    std::string source;
    // The last line is shorter when n is not a multiple of 8: 65535 gives 8191 full lines and a
    // line of 7 bytes. Zero gives an empty source.
    for (size_t i = 0; i < n; i += 8) {
        source += ".byte";
        for (size_t j = i; j < n && j < i + 8; ++j) source += " 0";
        source += "\n";
    }
    return source;
}

TEST(Assembler, ProgramLengthLimit) {
    EXPECT_EQ(assemble(rawBytes(65535)).bytes.size(), 65535u);
    EXPECT_TRUE(assemble(rawBytes(65535)).ok());
    // Line 8192 holds bytes 65528..65535 and is the first to pass the limit.
    const turtle_asm::Assembly tooLong = assemble(rawBytes(65536) + "PUSH 1\n");
    ASSERT_EQ(tooLong.errors.size(), 1u);
    EXPECT_EQ(tooLong.errors[0].line, 8192);
    EXPECT_EQ(tooLong.errors[0].message, "program longer than 65,535 bytes (this line ends at byte 65,536)");
    // A label beyond the addressable range cannot be a target either.
    const turtle_asm::Assembly farLabel = assemble("JMP far\n" + rawBytes(65536) + "far: END\n");
    ASSERT_EQ(farLabel.errors.size(), 2u);
    EXPECT_EQ(farLabel.errors[0].line, 1);
    EXPECT_EQ(farLabel.errors[0].message, "target 'far' at byte 65,539 is past 65,535");
}

TEST(Assembler, ReportsEveryErrorInLineOrder) {
    // The missing label can be known only once the whole source has been read, while BOGUS is
    // wrong on sight. The order checked below is therefore by line and not by time of discovery.
    const turtle_asm::Assembly result = assemble("JMP later\nBOGUS\nPUSH x\n");
    ASSERT_EQ(result.errors.size(), 3u);
    EXPECT_EQ(result.errors[0].line, 1);
    EXPECT_EQ(result.errors[1].line, 2);
    EXPECT_EQ(result.errors[2].line, 3);
    EXPECT_EQ(turtle_asm::formatDiagnostic("prog.tasm", result.errors[1]), "prog.tasm:2: unknown mnemonic 'BOGUS'");
}

// Files for .include, by the path the assembler asks for.
struct Files {
    // Keys are the full paths the assembler works out, not the names as written after .include.
    std::map<std::string, std::string> texts;
    // Requested paths in call order, including those that were not found, since the path is noted
    // before the lookup.
    std::vector<std::string> asked;
    // The returned function holds a pointer to this object, so the Files must outlive it and stay
    // where it is. It returns true with text filled in, or false with error set, and that error
    // text ends up in the assembler's message.
    turtle_asm::IncludeReader reader() {
        return [this](const std::string& path, std::string& text, std::string& error) {
            asked.push_back(path);
            const auto it = texts.find(path);
            if (it == texts.end()) {
                error = "no such file";
                return false;
            }
            text = it->second;
            return true;
        };
    }
};

TEST(Assembler, IncludeLaysOutTheFileInPlace) {
    Files files;
    // Two levels of include: ../shared.tasm named inside progs/lib becomes progs/shared.tasm, with
    // the dots resolved before the reader is asked.
    files.texts["progs/lib/pen.tasm"] = ".include ../shared.tasm\n.var size 3\n.proc dot size\n    RET\n";
    files.texts["progs/shared.tasm"] = ".const BOLD 0.02\n";
    const std::string main = "JMP main\n.include lib/pen.tasm\nmain: PUSH BOLD\n    CALL dot\n    END\n";
    const turtle_asm::Assembly included = assemble(main, "progs/show.tasm", files.reader());
    ASSERT_TRUE(included.ok()) << formatDiagnostic("progs/show.tasm", included.errors.front());
    // Paths resolve from the folder of the file that names them.
    EXPECT_EQ(files.asked, (std::vector<std::string>{"progs/lib/pen.tasm", "progs/shared.tasm"}));
    // What a watcher of the sources has to watch.
    EXPECT_EQ(included.files, (std::vector<std::string>{"progs/show.tasm", "progs/lib/pen.tasm", "progs/shared.tasm"}));
    // The same program with each .include replaced by its text, the nested one first. Both must
    // put main at 9: 3 bytes of JMP, 5 of PARAMS with one variable, 1 of RET.
    const turtle_asm::Assembly inline_ = assemble(
        "JMP main\n.const BOLD 0.02\n.var size 3\n.proc dot size\n    RET\nmain: PUSH BOLD\n    CALL dot\n    END\n");
    ASSERT_TRUE(inline_.ok());
    EXPECT_EQ(included.bytes, inline_.bytes);
    EXPECT_EQ(included.labels, inline_.labels);
}

TEST(Assembler, IncludeErrorsNameTheirFile) {
    struct Case {
        std::map<std::string, std::string> texts;
        const char* source;
        const char* first;  // the first error as the tools print it
    };
    const Case cases[] = {
        {{{"a.tasm", "END\nBOGUS\n"}}, "PUSH 1\n.include a.tasm\nBAD\n", "a.tasm:2: unknown mnemonic 'BOGUS'"},
        {{}, "\n.include gone.tasm\n", "show.tasm:2: cannot include 'gone.tasm': no such file"},
        {{{"a.tasm", ".include b.tasm\n"}, {"b.tasm", ".include a.tasm\n"}},
         ".include a.tasm\n",
         "b.tasm:1: 'a.tasm' includes itself"},
        {{{"a.tasm", "twice: END\n"}},
         "twice: PUSH 1\n.include a.tasm\n",
         "a.tasm:1: duplicate label 'twice' (first defined on show.tasm:1)"},
        {{}, ".include\n", "show.tasm:1: .include takes one file name"},
    };
    for (const Case& c : cases) {
        // A new Files for each case, so no text from an earlier case can satisfy an include that
        // has to fail.
        Files files{c.texts, {}};
        const turtle_asm::Assembly result = assemble(c.source, "show.tasm", files.reader());
        ASSERT_FALSE(result.ok()) << c.source;
        EXPECT_EQ(formatDiagnostic("show.tasm", result.errors[0]), c.first) << c.source;
    }
    // Errors keep the order of the lines as laid out, across files.
    Files files{{{"a.tasm", "END\nBOGUS\n"}}, {}};
    const turtle_asm::Assembly result = assemble("PUSH 1\n.include a.tasm\nBAD\n", "show.tasm", files.reader());
    ASSERT_EQ(result.errors.size(), 2u);
    EXPECT_EQ(formatDiagnostic("show.tasm", result.errors[1]), "show.tasm:3: unknown mnemonic 'BAD'");
    // Text on its own has no folder to read from.
    EXPECT_EQ(assemble(".include a.tasm\n").errors.at(0).message.rfind(".include needs a file", 0), 0u);
}

}  // namespace

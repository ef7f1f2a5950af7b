// Two passes over the source: the first lays out instructions and fixes every label's offset,
// the second encodes the operands once all names are known.
#include "turtle_asm/assembler.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <filesystem>
#include <optional>

#include "turtle/bytecode.h"
#include "turtle_asm/number_text.h"

namespace turtle_asm {

namespace {

// Assembles source text into bytecode, a table of label offsets and a list of errors. Layout reads
// line by line, defining names and queueing statements while offset_ follows the byte position;
// encoding then walks the queue in the same order. Forward references work because no operand name
// is looked up until layout has ended. Both passes must agree on the size of each statement, or
// labels would point at the wrong bytes. Errors don't stop the run: they are gathered from both
// passes and put in source order at the end, so a caller has to check them before using the bytes.
constexpr uint64_t kMaxOffset = kMaxProgramBytes;  // largest value a 16-bit operand holds
constexpr size_t kMaxIncludeDepth = 16;            // files open at once, the source included

enum class SymbolKind { Label, Procedure, Constant, Variable };

// Where a statement or a name comes from: a line of one of the files read.
struct Place {
    uint32_t file;     // index into the files read; 0 is the source itself
    int line;          // 1-based line in that file
    uint64_t ordinal;  // lines laid out before it, over all files: the order errors are reported in
};

// The kind decides which fields count: constant for a Constant, value for the other kinds, and
// parameterCount for a Procedure in addition to its value. The rest are set to 0.
struct Symbol {
    SymbolKind kind;
    Place place;
    uint64_t value;           // offset of a label or procedure, number of a variable
    float constant;           // value of a constant
    uint32_t parameterCount;  // variables a procedure's PARAMS lists
};

enum class StatementKind { Instruction, Bytes };

// An Instruction uses opcode and operands, which stay text because their names may be defined
// further down; Bytes uses only bytes. No offset is stored, since the order in the queue is the
// order of the output.
struct Statement {
    StatementKind kind;
    Place place;
    uint8_t opcode;
    std::vector<std::string> operands;
    std::vector<uint8_t> bytes;  // a .byte directive's values
};

const char* kindName(SymbolKind kind) {
    switch (kind) {
        case SymbolKind::Label: return "a label";
        case SymbolKind::Procedure: return "a procedure";
        case SymbolKind::Constant: return "a constant";
        case SymbolKind::Variable: return "a variable";
    }
    return "";
}

// A name can't begin with a digit, which lets the emit methods tell a number from a name by its
// first character. The casts to unsigned char are needed because the ctype functions are undefined
// for negative char values.
bool isIdentifier(std::string_view text) {
    if (text.empty() || !(std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_')) return false;
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

std::string upper(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

// Source mnemonics match in upper or lower case because the key is upper-cased, which means the
// table's own mnemonics have to be in capitals. The assigned() test comes first so that unused
// slots are never compared.
std::optional<uint8_t> findOpcode(std::string_view mnemonic) {
    const std::string key = upper(mnemonic);
    for (uint32_t op = 0; op < kOpcodeCount; ++op) {
        if (kOpcodeInfo[op].assigned() && key == kOpcodeInfo[op].mnemonic) return static_cast<uint8_t>(op);
    }
    return std::nullopt;
}

// Splits a line into tokens at blanks and commas, dropping the comment after ';'.
std::vector<std::string> tokenize(std::string_view line) {
    // Without a ';' find returns npos, and substr then keeps the whole line.
    line = line.substr(0, line.find(';'));
    std::vector<std::string> tokens;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (std::isspace(static_cast<unsigned char>(line[i])) || line[i] == ',')) ++i;
        const size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])) && line[i] != ',') ++i;
        // A run of blanks and commas is one separator, so "A,,B" gives two tokens. The test drops
        // the empty token that trailing blanks would otherwise leave.
        if (i > start) tokens.emplace_back(line.substr(start, i - start));
    }
    return tokens;
}

std::string withCommas(uint64_t value) {
    const std::string digits = std::to_string(value);
    std::string result;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever a multiple of three digits remains: for 70000 that is at i = 2
        // with three digits left, giving "70,000". The i > 0 test prevents a leading comma in
        // numbers such as 123456.
        if (i > 0 && (digits.size() - i) % 3 == 0) result += ',';
        result += digits[i];
    }
    return result;
}

bool startsWithDigit(std::string_view text) {
    return !text.empty() && std::isdigit(static_cast<unsigned char>(text[0]));
}

// Good for one run: the members are never reset, and run moves the result out.
class Assembler {
  public:
    Assembly run(std::string_view source, const std::string& path, const IncludeReader* read) {
        read_ = read;
        // The source has to be entry 0 before layout starts, because file index 0 means the source
        // in error() and includes are resolved against the folder of this path.
        files_.push_back(path);
        layOutFile(source, 0);
        for (const Statement& statement : statements_) encode(statement);
        // Constants and variables are left out of the result; only names that stand for a byte
        // offset are reported as labels.
        for (const auto& [name, symbol] : symbols_) {
            if (symbol.kind == SymbolKind::Label || symbol.kind == SymbolKind::Procedure) {
                out_.labels[name] = static_cast<uint32_t>(symbol.value);
            }
        }
        std::stable_sort(errors_.begin(), errors_.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [ordinal, diagnostic] : errors_) out_.errors.push_back(std::move(diagnostic));
        out_.files = files_;
        return std::move(out_);
    }

  private:
    // Errors in the source itself carry an empty file name, which formatDiagnostic replaces with
    // the name its caller passes.
    void error(Place line, std::string message) {
        errors_.emplace_back(line.ordinal,
                             Diagnostic{line.line, std::move(message), line.file == 0 ? "" : files_[line.file]});
    }

    // "line 12" in the same file, "letters/a.tasm:12" in another.
    std::string where(Place from, Place place) const {
        if (place.file == from.file) return "line " + std::to_string(place.line);
        return files_[place.file] + ":" + std::to_string(place.line);
    }

    void layOutFile(std::string_view source, uint32_t file) {
        open_.push_back(file);
        int line = 0;
        size_t start = 0;
        // With <= the text after the last newline gets its turn even when empty: "A\n" is laid out
        // as two lines, the second blank, and an empty source as one. On the last line start
        // becomes size + 1, which ends the loop.
        while (start <= source.size()) {
            size_t end = source.find('\n', start);
            if (end == std::string_view::npos) end = source.size();
            // The line number restarts in each file but ordinal_ runs on through all of them. If
            // an .include stands at ordinal 4, the included lines take 5 onwards and the line
            // after the directive continues from there.
            layOutLine({file, ++line, ordinal_++}, tokenize(source.substr(start, end - start)));
            start = end + 1;
        }
        open_.pop_back();
    }

    // Lays out the named file's lines where the directive stands.
    void include(Place line, const std::string& name) {
        if (read_ == nullptr) return error(line, ".include needs a file to read from: assemble a file, not text");
        // A name is relative to the folder of the file holding the directive, not to that of the
        // source: "x/b.tasm" included from "songs/a.tasm" becomes "songs/x/b.tasm", and includes
        // inside that file start from "songs/x". The normalising works on the text alone and folds
        // parts such as "..".
        const std::filesystem::path folder = std::filesystem::path(files_[line.file]).parent_path();
        const std::string path = (folder / name).lexically_normal().string();
        // Only files still being laid out are compared, so including a file twice in succession is
        // allowed. Each inclusion gets its own entry in files_, but a name the file defines is
        // then reported as a duplicate.
        for (uint32_t open : open_) {
            if (files_[open] == path) return error(line, "'" + name + "' includes itself");
        }
        // open_ already holds the source here, so the limit leaves room for 15 files nested below
        // it.
        if (open_.size() >= kMaxIncludeDepth) {
            return error(line, "includes nest deeper than " + std::to_string(kMaxIncludeDepth) + " files");
        }
        std::string text, reason;
        if (!(*read_)(path, text, reason)) return error(line, "cannot include '" + name + "': " + reason);
        files_.push_back(path);
        // tokenize copies what it keeps, so the local text may go away once this returns.
        layOutFile(text, static_cast<uint32_t>(files_.size() - 1));
    }

    // All kinds of symbol share one set of names, so a label and a constant can't have the same
    // one. The first definition stays in force after a duplicate. Text that parses as a number is
    // refused because emitF32 tries a number first and would never reach such a constant.
    void define(Place line, const std::string& name, Symbol symbol) {
        if (!isIdentifier(name) || parseFloat(name)) {
            return error(line, "bad name '" + name + "': a name is a letter or '_', then letters, digits or '_'");
        }
        const auto [it, inserted] = symbols_.emplace(name, symbol);
        if (!inserted) {
            const bool label = symbol.kind == SymbolKind::Label || symbol.kind == SymbolKind::Procedure;
            error(line, std::string(label ? "duplicate label '" : "duplicate name '") + name + "' (first defined on " +
                            where(line, it->second.place) + ")");
        }
    }

    // PARAMS' count is 16 bits like every other count.
    bool checkParameterCount(Place line, size_t count) {
        // emit16 keeps only the low 16 bits, so a count of 65,536 would be written as 0.
        if (count <= kMaxOffset) return true;
        error(line, "PARAMS lists " + std::to_string(count) + " variables, more than 65,535");
        return false;
    }

    // Called for a statement after any name on its line has taken the current offset. offset_
    // keeps growing beyond the limit so that later labels and messages have true positions, but
    // the error is given once, at the first line to cross it. A program of exactly 65,535 bytes is
    // accepted.
    void advance(Place line, uint64_t bytes) {
        offset_ += bytes;
        if (offset_ > kMaxProgramBytes && !lengthReported_) {
            lengthReported_ = true;
            error(line, "program longer than 65,535 bytes (this line ends at byte " + withCommas(offset_) + ")");
        }
    }

    void layOutLine(Place line, std::vector<std::string> tokens) {
        size_t first = 0;
        // Several labels may stand before one statement, or alone on a line, and all get the
        // offset of the next byte laid out. The size test keeps a lone ':' from defining an empty
        // name; it ends up reported as an unknown mnemonic.
        while (first < tokens.size() && tokens[first].size() > 1 && tokens[first].back() == ':') {
            define(line, tokens[first].substr(0, tokens[first].size() - 1), {SymbolKind::Label, line, offset_, 0, 0});
            ++first;
        }
        if (first == tokens.size()) return;
        const std::string head = tokens[first];
        std::vector<std::string> operands(tokens.begin() + static_cast<std::ptrdiff_t>(first) + 1, tokens.end());
        if (head[0] == '.') {
            layOutDirective(line, upper(head), head, std::move(operands));
            return;
        }
        const std::optional<uint8_t> opcode = findOpcode(head);
        if (!opcode) {
            error(line, "unknown mnemonic '" + head + "'");
            return;
        }
        const OpcodeInfo& info = kOpcodeInfo[*opcode];
        const size_t given = operands.size();
        if (info.variableList) {
            // The size depends on the operands here: the opcode, the fixed part, then two bytes
            // for each variable, as encode writes them.
            advance(line, 1 + info.fixedOperandBytes() + 2 * given);
            if (!checkParameterCount(line, given)) return;
        } else {
            const size_t wanted = (info.operands[0] != OPERAND_NONE) + (info.operands[1] != OPERAND_NONE);
            // CALL may leave out its argument count, which emitCallCount then supplies. Both forms
            // take the same space, so the size is known before the target is.
            const bool countOptional = *opcode == CALL && given == 1;
            // Space is reserved even if the operand count turns out wrong and the statement is
            // dropped, so one bad line doesn't move the positions given in later errors.
            advance(line, 1 + info.fixedOperandBytes());
            if (given != wanted && !countOptional) {
                return error(line, std::string(info.mnemonic) + " takes " + operandDescription(*opcode) + ", got " +
                                       std::to_string(given) + " operand" + (given == 1 ? "" : "s"));
            }
        }
        statements_.push_back({StatementKind::Instruction, line, *opcode, std::move(operands), {}});
    }

    static std::string operandDescription(uint8_t opcode) {
        switch (kOpcodeInfo[opcode].operands[0]) {
            case OPERAND_F32: return "one operand (a number or a constant)";
            case OPERAND_TARGET:
                return opcode == CALL ? "a target and an argument count" : "one operand (a label or an offset)";
            case OPERAND_VARIABLE: return "one operand (a variable)";
            default: return "no operands";
        }
    }

    void layOutDirective(Place line, const std::string& directive, const std::string& spelled,
                         std::vector<std::string> operands) {
        if (directive == ".CONST") {
            if (operands.size() != 2) return error(line, ".const takes a name and a number");
            // Only a literal number is accepted, not another constant, so the order of .const
            // lines doesn't matter.
            const std::optional<float> value = parseFloat(operands[1]);
            if (!value) return error(line, "bad operand '" + operands[1] + "': .const takes a number");
            define(line, operands[0], {SymbolKind::Constant, line, 0, *value, 0});
        } else if (directive == ".VAR") {
            if (operands.size() != 2) return error(line, ".var takes a name and a variable number");
            const std::optional<uint64_t> number = parseUnsigned(operands[1]);
            if (!number || *number > kMaxOffset) {
                return error(line, "bad operand '" + operands[1] + "': a variable number is 0 to 65,535");
            }
            define(line, operands[0], {SymbolKind::Variable, line, *number, 0, 0});
        } else if (directive == ".PROC") {
            if (operands.empty()) return error(line, ".proc takes a name and the variables of its parameters");
            const std::string name = operands[0];
            operands.erase(operands.begin());
            // The name takes the offset before advance moves it, so a call lands on the PARAMS
            // instruction queued below. The parameter count is kept for calls that leave theirs
            // out.
            define(line, name, {SymbolKind::Procedure, line, offset_, 0, static_cast<uint32_t>(operands.size())});
            // One byte of opcode, two of count and two for each variable: ".proc f a b" takes 3 +
            // 2 * 2 = 7 bytes. The variables are resolved only in encode, so their .var lines may
            // come later.
            advance(line, 3 + 2 * operands.size());
            if (checkParameterCount(line, operands.size())) {
                statements_.push_back({StatementKind::Instruction, line, PARAMS, operands, {}});
            }
        } else if (directive == ".INCLUDE") {
            if (operands.size() != 1) return error(line, ".include takes one file name");
            include(line, operands[0]);
        } else if (directive == ".BYTE") {
            if (operands.empty()) return error(line, ".byte takes one or more byte values");
            std::vector<uint8_t> bytes;
            for (const std::string& operand : operands) {
                const std::optional<uint64_t> value = parseUnsigned(operand);
                if (!value || *value > 255) return error(line, "bad operand '" + operand + "': a byte is 0 to 255");
                bytes.push_back(static_cast<uint8_t>(*value));
            }
            advance(line, bytes.size());
            statements_.push_back({StatementKind::Bytes, line, 0, {}, std::move(bytes)});
        } else {
            error(line, "unknown directive '" + spelled + "'");
        }
    }

    // Writes the low byte first, so 0x1234 becomes 34 12. Higher bits are dropped without notice,
    // which is why ranges have to be checked before calling.
    void emit16(uint64_t value) {
        out_.bytes.push_back(static_cast<uint8_t>(value & 0xff));
        out_.bytes.push_back(static_cast<uint8_t>((value >> 8) & 0xff));
    }

    // A procedure is accepted where a label is wanted; the other kinds must match exactly. Null
    // means the error has been recorded, so a caller just keeps its default of 0. The missing
    // argument is the noun used for an undefined name.
    const Symbol* lookup(Place line, const std::string& name, SymbolKind wanted, const char* missing) {
        const auto it = symbols_.find(name);
        if (it == symbols_.end()) {
            error(line, std::string("undefined ") + missing + " '" + name + "'");
            return nullptr;
        }
        const bool isLabel = it->second.kind == SymbolKind::Label || it->second.kind == SymbolKind::Procedure;
        if (wanted == SymbolKind::Label ? !isLabel : it->second.kind != wanted) {
            error(line, "'" + name + "' is " + kindName(it->second.kind) + ", not " + kindName(wanted));
            return nullptr;
        }
        return &it->second;
    }

    void emitF32(Place line, const std::string& text) {
        uint32_t bits = 0;
        if (const std::optional<float> value = parseFloat(text)) {
            bits = std::bit_cast<uint32_t>(*value);
        } else if (isIdentifier(text)) {
            if (const Symbol* symbol = lookup(line, text, SymbolKind::Constant, "constant")) {
                bits = std::bit_cast<uint32_t>(symbol->constant);
            }
        } else {
            error(line, "bad operand '" + text + "': expected a number or a constant");
        }
        // Four bytes go out even after an error, with bits still 0, so the output keeps to the
        // layout. For 1.0 the bits are 0x3F800000, written as 00 00 80 3F.
        for (int shift = 0; shift < 32; shift += 8) out_.bytes.push_back(static_cast<uint8_t>(bits >> shift));
    }

    void emitTarget(Place line, const std::string& text) {
        uint64_t target = 0;
        // A leading digit makes the operand an absolute offset. Something like "-1" is neither a
        // number nor a name here and falls to the bad operand error.
        if (startsWithDigit(text)) {
            const std::optional<uint64_t> value = parseUnsigned(text);
            if (!value) {
                error(line, "bad operand '" + text + "': expected a label or an offset");
            } else if (*value > kMaxOffset) {
                error(line, "target " + text + " is past 65,535");
            } else {
                target = *value;
            }
        } else if (!isIdentifier(text)) {
            error(line, "bad operand '" + text + "': expected a label or an offset");
        } else if (const Symbol* symbol = lookup(line, text, SymbolKind::Label, "label")) {
            // A label can lie this far out only when the program is too long. Without the test
            // emit16 would wrap the offset, turning 65,540 into 4.
            if (symbol->value > kMaxOffset) {
                error(line, "target '" + text + "' at byte " + withCommas(symbol->value) + " is past 65,535");
            } else {
                target = symbol->value;
            }
        }
        emit16(target);
    }

    void emitVariable(Place line, const std::string& text) {
        uint64_t number = 0;
        if (startsWithDigit(text)) {
            const std::optional<uint64_t> value = parseUnsigned(text);
            if (!value || *value > kMaxOffset) {
                error(line, "bad operand '" + text + "': a variable number is 0 to 65,535");
            } else {
                number = *value;
            }
        } else if (!isIdentifier(text)) {
            error(line, "bad operand '" + text + "': expected a variable");
        } else if (const Symbol* symbol = lookup(line, text, SymbolKind::Variable, "variable")) {
            // No range test is needed here, since .var refused numbers above 65,535 when the
            // symbol was defined.
            number = symbol->value;
        }
        emit16(number);
    }

    void emitCount(Place line, const std::string& text) {
        uint64_t count = 0;
        if (startsWithDigit(text)) {
            const std::optional<uint64_t> value = parseUnsigned(text);
            if (!value || *value > kMaxOffset) {
                error(line, "bad operand '" + text + "': a count is 0 to 65,535");
            } else {
                count = *value;
            }
        } else if (!isIdentifier(text)) {
            error(line, "bad operand '" + text + "': expected a count");
        } else if (const Symbol* symbol = lookup(line, text, SymbolKind::Constant, "constant")) {
            const float value = symbol->constant;
            // The range is tested first because converting a float that doesn't fit to uint32_t is
            // undefined; writing it as a negated condition also refuses NaN. The round trip then
            // catches fractions: 2.5 becomes 2, which differs from 2.5.
            if (!(value >= 0.0f && value <= 65535.0f) || value != static_cast<float>(static_cast<uint32_t>(value))) {
                error(line, "bad operand '" + text + "': a count is a whole number 0 to 65,535");
            } else {
                count = static_cast<uint64_t>(value);
            }
        }
        emit16(count);
    }

    // Runs after emitTarget and writes the second half of CALL's operands. A written count is used
    // as given, even for a procedure; otherwise a procedure supplies the number of variables in
    // its .proc line.
    void emitCallCount(const Statement& statement) {
        if (statement.operands.size() == 2) return emitCount(statement.place, statement.operands[1]);
        const auto it = symbols_.find(statement.operands[0]);
        if (it != symbols_.end() && it->second.kind == SymbolKind::Procedure) return emit16(it->second.parameterCount);
        // The target's own error, if any, is reported already; only a known non-procedure needs a count.
        if (it != symbols_.end()) {
            error(statement.place, "CALL to '" + statement.operands[0] + "' needs an argument count");
        }
        emit16(0);
    }

    // Appends exactly the bytes layout reserved for the statement. The emit methods write a zero
    // value after an error instead of returning early, which keeps that true for bad operands too.
    void encode(const Statement& statement) {
        const Place line = statement.place;
        if (statement.kind == StatementKind::Bytes) {
            out_.bytes.insert(out_.bytes.end(), statement.bytes.begin(), statement.bytes.end());
            return;
        }
        out_.bytes.push_back(statement.opcode);
        const OpcodeInfo& info = kOpcodeInfo[statement.opcode];
        if (info.variableList) {
            emit16(statement.operands.size());
            for (const std::string& operand : statement.operands) emitVariable(line, operand);
            return;
        }
        // Operand counts were checked while laying out.
        switch (info.operands[0]) {
            case OPERAND_F32: return emitF32(line, statement.operands[0]);
            case OPERAND_TARGET:
                emitTarget(line, statement.operands[0]);
                // The count follows the target, so a CALL is five bytes: the opcode and two 16-bit
                // values.
                if (statement.opcode == CALL) emitCallCount(statement);
                return;
            case OPERAND_VARIABLE: return emitVariable(line, statement.operands[0]);
            default: return;
        }
    }

    const IncludeReader* read_ = nullptr;
    std::vector<std::string> files_;  // every file read, the source first
    // Used as a stack: its size is the current nesting depth, and include searches it for cycles.
    std::vector<uint32_t> open_;      // the files being laid out, outermost first
    uint64_t ordinal_ = 0;
    std::vector<std::pair<uint64_t, Diagnostic>> errors_;
    std::map<std::string, Symbol> symbols_;
    std::vector<Statement> statements_;
    // Advanced during layout only; encoding relies on the size of out_.bytes growing in step.
    uint64_t offset_ = 0;
    bool lengthReported_ = false;
    Assembly out_;
};

}  // namespace

// With a null reader an .include is reported as an error, so this form takes its input from the
// given text alone.
Assembly assemble(std::string_view source) { return Assembler().run(source, "", nullptr); }

// Only the address of the reader is kept, and only for this call, so a temporary may be passed.
Assembly assemble(std::string_view source, const std::string& path, const IncludeReader& read) {
    return Assembler().run(source, path, &read);
}

// Gives "song.tasm:12: message". The file argument names the source and is used only when the
// diagnostic has no file of its own, so errors from included files keep their path.
std::string formatDiagnostic(std::string_view file, const Diagnostic& diagnostic) {
    const std::string_view name = diagnostic.file.empty() ? file : std::string_view(diagnostic.file);
    return std::string(name) + ":" + std::to_string(diagnostic.line) + ": " + diagnostic.message;
}

}  // namespace turtle_asm

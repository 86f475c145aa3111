/*
 * Parses a registrar script in two passes. Tokenize splits the text at white space into words and
 * quoted texts, and marks the bare words {, } and = as symbols. Parser then walks the token list
 * with one cursor, by recursive descent: Roots reads root names and their bodies, Body reads keys
 * and val lines up to a closing brace, and Key reads one key with its flag, default value and
 * body. Names and texts go through Replace as they are read, so one unknown replacement fails the
 * whole parse.
 */
#include "RegistrarScript.h"

#include "HiveDocument.h"

#include <cctype>

namespace platform::registry {
namespace {

struct Token {
    enum class Type { Word, Quoted, Open, Close, Equals };
    Type type;
    std::string text;
};

bool IsSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Tokens are separated by white space: a quoted text, or a word; the words
// "{", "}" and "=" are the script's symbols, so "{GUID}" is a name.
std::optional<std::vector<Token>> Tokenize(std::string_view script)
{
    std::vector<Token> tokens;
    size_t at = 0;
    while (at < script.size()) {
        if (IsSpace(script[at])) {
            ++at;
        } else if (script[at] == '\'') {
            std::string text;
            for (++at;; ++at) {
                if (at >= script.size())
                    return std::nullopt;  // unterminated
                // A quote ends the text unless another quote follows it. A doubled quote adds one
                // quote, so 'it''s' gives it's.
                if (script[at] == '\'' && (at + 1 >= script.size() || script[at + 1] != '\''))
                    break;
                if (script[at] == '\'')
                    ++at;  // '' stands for one quote
                text += script[at];
            }
            // Steps past the closing quote. The quoted token ends there, so a word may start right
            // after it without white space.
            ++at;
            tokens.push_back({Token::Type::Quoted, std::move(text)});
        } else {
            const size_t start = at;
            while (at < script.size() && !IsSpace(script[at]))
                ++at;
            const std::string_view word = script.substr(start, at - start);
            // Only a whole word is a symbol: "{GUID}" or "a=b" stays a Word.
            const Token::Type type = word == "{"   ? Token::Type::Open
                                     : word == "}" ? Token::Type::Close
                                     : word == "=" ? Token::Type::Equals
                                                   : Token::Type::Word;
            tokens.push_back({type, std::string(word)});
        }
    }
    return tokens;
}

class Parser {
public:
    Parser(std::vector<Token> tokens, const std::map<std::string, std::string>& replacements)
        : tokens(std::move(tokens)), replacements(replacements)
    {
    }

    std::optional<std::vector<RegistrarRoot>> Roots()
    {
        std::vector<RegistrarRoot> roots;
        while (at < tokens.size()) {
            RegistrarRoot root;
            // Every root must be followed by an opening brace and a body. An empty script gives an
            // empty list of roots.
            if (!Root(root) || !Take(Token::Type::Open) || !Body(root.keys, nullptr))
                return std::nullopt;
            roots.push_back(std::move(root));
        }
        return roots;
    }

private:
    bool Root(RegistrarRoot& root)
    {
        const Token* token = Peek();
        if (!token || token->type != Token::Type::Word)
            return false;
        const std::string& name = token->text;
        ++at;
        if (EqualsNoCase(name, "HKCR") || EqualsNoCase(name, "HKEY_CLASSES_ROOT")) {
            root.hive = Hive::LocalMachine;
            root.path = "Software\\Classes";
            return true;
        }
        root.path.clear();
        if (EqualsNoCase(name, "HKLM") || EqualsNoCase(name, "HKEY_LOCAL_MACHINE")) {
            root.hive = Hive::LocalMachine;
            return true;
        }
        // The hive is set before the last check; an unknown root name still returns false and
        // fails the parse.
        root.hive = Hive::CurrentUser;
        return EqualsNoCase(name, "HKCU") || EqualsNoCase(name, "HKEY_CURRENT_USER");
    }

    // Keys and (where values is given) values up to the closing brace.
    bool Body(std::vector<RegistrarKey>& keys, std::vector<RegistrarValue>* values)
    {
        // Running out of tokens before the closing brace fails. At the top level values is null,
        // so "val" there is read as a key name.
        while (!Take(Token::Type::Close)) {
            const Token* token = Peek();
            if (!token)
                return false;
            if (values && token->type == Token::Type::Word && EqualsNoCase(token->text, "val")) {
                ++at;
                RegistrarValue value;
                if (!Name(value.name) || !Take(Token::Type::Equals) || !Text(value.text))
                    return false;
                values->push_back(std::move(value));
                continue;
            }
            RegistrarKey key;
            if (!Key(key))
                return false;
            keys.push_back(std::move(key));
        }
        return true;
    }

    bool Key(RegistrarKey& key)
    {
        const Token* token = Peek();
        // Body has already made sure a token is here. A flag word is consumed only when it
        // matches; otherwise the word is the key's name.
        if (token->type == Token::Type::Word) {
            const std::string& word = token->text;
            key.kind = EqualsNoCase(word, "NoRemove")      ? RegistrarKey::Kind::NoRemove
                       : EqualsNoCase(word, "ForceRemove") ? RegistrarKey::Kind::ForceRemove
                       : EqualsNoCase(word, "Delete")      ? RegistrarKey::Kind::Delete
                                                           : RegistrarKey::Kind::Plain;
            if (key.kind != RegistrarKey::Kind::Plain)
                ++at;
        }
        // A name that is empty after replacement, or that holds a backslash, is refused, so each
        // key stays one level of the path Join builds.
        if (!Name(key.name) || key.name.empty() || key.name.find('\\') != std::string::npos)
            return false;
        if (Take(Token::Type::Equals)) {
            std::string text;
            if (!Text(text))
                return false;
            key.defaultValue = std::move(text);
        }
        // A key without a body has no values or subkeys.
        if (Take(Token::Type::Open))
            return Body(key.subkeys, &key.values);
        return true;
    }

    // A value's type and text; only strings ("s") are known.
    bool Text(std::string& text)
    {
        const Token* type = Peek();
        // The type must be the word s, in any case. The text after it is read like a name, quoted
        // or bare, with replacements.
        if (!type || type->type != Token::Type::Word || !EqualsNoCase(type->text, "s"))
            return false;
        ++at;
        return Name(text);
    }

    bool Name(std::string& name)
    {
        const Token* token = Peek();
        if (!token || (token->type != Token::Type::Word && token->type != Token::Type::Quoted))
            return false;
        ++at;
        return Replace(token->text, name);
    }

    bool Replace(const std::string& text, std::string& out) const
    {
        out.clear();
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '%') {
                out += text[i];
                continue;
            }
            // Each % needs a partner. %% (an empty name) gives one %, and %MODULE% with MODULE
            // mapped to lib.so gives lib.so. A replaced value is not scanned again.
            const size_t end = text.find('%', i + 1);
            if (end == std::string::npos)
                return false;
            const std::string name = text.substr(i + 1, end - i - 1);
            if (name.empty()) {
                out += '%';
            } else {
                auto found = replacements.find(name);
                if (found == replacements.end())
                    return false;
                out += found->second;
            }
            i = end;
        }
        return true;
    }

    const Token* Peek() const { return at < tokens.size() ? &tokens[at] : nullptr; }

    bool Take(Token::Type type)
    {
        if (at >= tokens.size() || tokens[at].type != type)
            return false;
        ++at;
        return true;
    }

    std::vector<Token> tokens;
    const std::map<std::string, std::string>& replacements;
    // Index of the next unread token; Peek and Take never move past the end.
    size_t at = 0;
};

}  // namespace

std::optional<std::vector<RegistrarRoot>> RegistrarScript::Parse(
    std::string_view script, const std::map<std::string, std::string>& replacements)
{
    std::optional<std::vector<Token>> tokens = Tokenize(script);
    if (!tokens)
        return std::nullopt;
    return Parser(std::move(*tokens), replacements).Roots();
}

}  // namespace platform::registry

/*
 * Parses a subset of the Drive files.list q language into a predicate over DriveTestItem. tokenize
 * turns the text into words, quoted texts and symbols; DriveQueryParser reads them by recursive
 * descent, building nested std::function closures and collecting the ids of every `in parents`
 * term into the DriveQuery it fills. Any tokenizing or parse error, or leftover tokens, makes
 * parse return nullopt.
 */
#include "drive_query.h"

#include <QList>

namespace {
struct Token {
    enum class Kind { word, text, symbol } kind;
    QString value;
};

using Predicate = std::function<bool(const DriveTestItem&)>;

std::optional<QList<Token>> tokenize(const QString& text) {
    QList<Token> tokens;
    for (qsizetype at = 0; at < text.size();) {
        const QChar c = text[at];
        if (c.isSpace()) {
            ++at;
        } else if (c == QLatin1Char('\'')) {
            QString value;
            // Inside quotes a backslash must be followed by ' or \, which is kept literally; any
            // other escape or a missing closing quote refuses the query, and 'it\'s' gives the
            // text it's.
            for (++at;; ++at) {
                if (at >= text.size())
                    return std::nullopt; // unterminated
                if (text[at] == QLatin1Char('\''))
                    break;
                if (text[at] == QLatin1Char('\\')) {
                    if (++at >= text.size() ||
                        (text[at] != QLatin1Char('\'') && text[at] != QLatin1Char('\\')))
                        return std::nullopt;
                }
                value += text[at];
            }
            ++at;
            tokens.append({Token::Kind::text, value});
        } else if (c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char('=')) {
            tokens.append({Token::Kind::symbol, QString(c)});
            ++at;
        } else if (c == QLatin1Char('!') && text.mid(at, 2) == QLatin1String("!=")) {
            tokens.append({Token::Kind::symbol, QStringLiteral("!=")});
            at += 2;
        } else if (c.isLetter()) {
            const qsizetype start = at;
            while (at < text.size() && text[at].isLetterOrNumber())
                ++at;
            tokens.append({Token::Kind::word, text.mid(start, at - start)});
        } else {
            return std::nullopt;
        }
    }
    return tokens;
}

// Drive's `name contains` matches the start of any word of the name; `mimeType contains`
// any part of it.
bool nameContains(const QString& name, const QString& part) {
    // Example: for name "My Song" and part "so", position 0 fails, the next space moves to 3 and
    // "Song" starts with "so" ignoring case, so it matches; "ong" would not.
    qsizetype from = 0;
    while (from <= name.size()) {
        if (name.mid(from).startsWith(part, Qt::CaseInsensitive))
            return true;
        const qsizetype space = name.indexOf(QLatin1Char(' '), from);
        if (space < 0)
            return false;
        from = space + 1;
    }
    return false;
}
} // namespace

// A recursive descent over the tokens; every method leaves `m_at` after what it read.
class DriveQueryParser {
public:
    explicit DriveQueryParser(QList<Token> tokens)
        : m_tokens(std::move(tokens)) {}

    // All tokens must be consumed: "name = 'a' 'b'" parses one comparison and then fails on the
    // leftover token.
    std::optional<DriveQuery> parse() {
        DriveQuery query;
        Predicate whole = orTerm(query);
        if (!whole || m_at != m_tokens.size())
            return std::nullopt;
        query.m_matches = std::move(whole);
        return query;
    }

private:
    bool atWord(const char* word) const {
        return m_at < m_tokens.size() && m_tokens[m_at].kind == Token::Kind::word &&
               m_tokens[m_at].value.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool atSymbol(const char* symbol) const {
        return m_at < m_tokens.size() && m_tokens[m_at].kind == Token::Kind::symbol &&
               m_tokens[m_at].value == QLatin1String(symbol);
    }

    // Precedence runs or, then and, then not: "a or b and c" groups as a or (b and c), and each
    // chain folds left.
    Predicate orTerm(DriveQuery& query) {
        Predicate left = andTerm(query);
        while (left && atWord("or")) {
            ++m_at;
            Predicate right = andTerm(query);
            if (!right)
                return {};
            left = [l = std::move(left), r = std::move(right)](const DriveTestItem& item) {
                return l(item) || r(item);
            };
        }
        return left;
    }

    Predicate andTerm(DriveQuery& query) {
        Predicate left = notTerm(query);
        while (left && atWord("and")) {
            ++m_at;
            Predicate right = notTerm(query);
            if (!right)
                return {};
            left = [l = std::move(left), r = std::move(right)](const DriveTestItem& item) {
                return l(item) && r(item);
            };
        }
        return left;
    }

    // not applies to a single term and may repeat, as in "not not trashed = true".
    Predicate notTerm(DriveQuery& query) {
        if (atWord("not")) {
            ++m_at;
            Predicate inner = notTerm(query);
            if (!inner)
                return {};
            return [i = std::move(inner)](const DriveTestItem& item) { return !i(item); };
        }
        if (atSymbol("(")) {
            ++m_at;
            Predicate inner = orTerm(query);
            if (!inner || !atSymbol(")"))
                return {};
            ++m_at;
            return inner;
        }
        return comparison(query);
    }

    Predicate comparison(DriveQuery& query) {
        // The cursor moves past all three tokens before they are checked; any failed check returns
        // an empty predicate, which fails the whole parse.
        if (m_at + 3 > m_tokens.size())
            return {};
        const Token& first = m_tokens[m_at];
        const Token& op = m_tokens[m_at + 1];
        const Token& value = m_tokens[m_at + 2];
        m_at += 3;
        // A quoted first token only forms "'<id>' in parents": in ignores case but parents must be
        // lowercase, and the id is collected even under not.
        if (first.kind == Token::Kind::text) {
            if (op.kind != Token::Kind::word ||
                op.value.compare(QLatin1String("in"), Qt::CaseInsensitive) != 0 ||
                value.kind != Token::Kind::word || value.value != QLatin1String("parents"))
                return {};
            query.m_parentIds.insert(first.value);
            return
                [id = first.value](const DriveTestItem& item) { return item.parents.contains(id); };
        }
        if (first.kind != Token::Kind::word)
            return {};
        const bool equals = op.kind == Token::Kind::symbol && op.value == QLatin1String("=");
        const bool differs = op.kind == Token::Kind::symbol && op.value == QLatin1String("!=");
        const bool contains = op.kind == Token::Kind::word &&
                              op.value.compare(QLatin1String("contains"), Qt::CaseInsensitive) == 0;
        // wanted is the trashed state that matches: "trashed != true" gives (true == false) =
        // false, so only untrashed items match.
        if (first.value == QLatin1String("trashed")) {
            if (!(equals || differs) || value.kind != Token::Kind::word ||
                (value.value != QLatin1String("true") && value.value != QLatin1String("false")))
                return {};
            const bool wanted = (value.value == QLatin1String("true")) == equals;
            return [wanted](const DriveTestItem& item) { return item.trashed == wanted; };
        }
        const bool isName = first.value == QLatin1String("name");
        // Field names are case-sensitive, and name and mimeType compare only against quoted text.
        if ((!isName && first.value != QLatin1String("mimeType")) ||
            !(equals || differs || contains) || value.kind != Token::Kind::text)
            return {};
        const auto field = [isName](const DriveTestItem& item) -> const QString& {
            return isName ? item.name : item.mimeType;
        };
        const QString text = value.value;
        // contains on name uses word-start matching; on mimeType it is a case-sensitive substring
        // test, so 'audio/' matches "audio/mpeg".
        if (contains)
            return [field, text, isName](const DriveTestItem& item) {
                return isName ? nameContains(field(item), text) : field(item).contains(text);
            };
        return [field, text, equals](const DriveTestItem& item) {
            return (field(item) == text) == equals;
        };
    }

    QList<Token> m_tokens;
    qsizetype m_at = 0;
};

std::optional<DriveQuery> DriveQuery::parse(const QString& text) {
    std::optional<QList<Token>> tokens = tokenize(text);
    // Text with no tokens, such as only spaces, is refused before parsing.
    if (!tokens || tokens->isEmpty())
        return std::nullopt;
    return DriveQueryParser(std::move(*tokens)).parse();
}

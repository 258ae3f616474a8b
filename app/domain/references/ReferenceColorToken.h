#pragma once

#include <QString>

#include <array>
#include <optional>

namespace kavel {

// The colour a user may give a project. The domain keeps only the token; the colour itself and
// the name shown for it belong to the palette.
enum class ReferenceColorToken { sage, moss, ochre, clay, blue, plum };
inline constexpr std::array<ReferenceColorToken, 6> allReferenceColorTokens{
    ReferenceColorToken::sage, ReferenceColorToken::moss, ReferenceColorToken::ochre,
    ReferenceColorToken::clay, ReferenceColorToken::blue, ReferenceColorToken::plum};

// The case name, e.g. "ochre".
QString toText(ReferenceColorToken token);
// Exact comparison: "Sage" gives no token.
std::optional<ReferenceColorToken> referenceColorTokenFromText(QStringView text);

} // namespace kavel

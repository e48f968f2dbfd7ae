#include "host/country_info.h"

#include <vector>

namespace parvel {

namespace {

enum class Piece : std::uint8_t { Day, Month, Year, Other, Literal };

struct Token {
  Piece Kind;
  char Byte = 0;  // of a Literal
};

Piece PieceOf(char conversion) {
  switch (conversion) {
    case 'd': case 'e': return Piece::Day;
    case 'm': case 'b': case 'h': case 'B': return Piece::Month;
    case 'y': case 'Y': return Piece::Year;
    default: return Piece::Other;
  }
}

void AppendShorthand(std::vector<Token>& tokens, Piece first, Piece second, Piece third,
                     char separator) {
  tokens.push_back({first});
  tokens.push_back({Piece::Literal, separator});
  tokens.push_back({second});
  tokens.push_back({Piece::Literal, separator});
  tokens.push_back({third});
}

// Splits a strftime format into conversions and literal bytes. Flags, a
// field width and the E and O modifiers between "%" and the conversion
// letter do not change what is converted; "%%" is a literal "%".
std::vector<Token> Tokenise(std::string_view format) {
  std::vector<Token> tokens;
  for (std::size_t at = 0; at < format.size(); ++at) {
    if (format[at] != '%') {
      tokens.push_back({Piece::Literal, format[at]});
      continue;
    }
    ++at;
    while (at < format.size() &&
           (format[at] == '_' || format[at] == '-' || format[at] == '0' || format[at] == '^' ||
            format[at] == '#' || (format[at] >= '1' && format[at] <= '9'))) {
      ++at;
    }
    if (at < format.size() && (format[at] == 'E' || format[at] == 'O')) ++at;
    if (at >= format.size()) break;
    char conversion = format[at];
    if (conversion == '%') {
      tokens.push_back({Piece::Literal, '%'});
    } else if (conversion == 'D') {
      AppendShorthand(tokens, Piece::Month, Piece::Day, Piece::Year, '/');
    } else if (conversion == 'F') {
      AppendShorthand(tokens, Piece::Year, Piece::Month, Piece::Day, '-');
    } else {
      tokens.push_back({PieceOf(conversion)});
    }
  }
  return tokens;
}

bool IsDatePiece(Piece piece) { return piece == Piece::Day || piece == Piece::Month || piece == Piece::Year; }

}  // namespace

CountryInfo ParseDateFormat(std::string_view d_fmt) {
  const CountryInfo fallback{0, '/'};
  std::vector<Token> tokens = Tokenise(d_fmt);

  // The first appearance of each of day, month and year, in order.
  std::vector<Piece> order;
  std::size_t first_piece = tokens.size();
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    Piece piece = tokens[k].Kind;
    if (!IsDatePiece(piece)) continue;
    if (first_piece == tokens.size()) first_piece = k;
    bool seen = false;
    for (Piece earlier : order) seen = seen || earlier == piece;
    if (!seen) order.push_back(piece);
  }
  if (order.size() != 3) return fallback;

  CountryInfo country;
  if (order[0] == Piece::Month && order[1] == Piece::Day) {
    country.DateFormat = 0;
  } else if (order[0] == Piece::Day && order[1] == Piece::Month) {
    country.DateFormat = 1;
  } else if (order[0] == Piece::Year && order[1] == Piece::Month) {
    country.DateFormat = 2;
  } else {
    return fallback;
  }

  // The separator is the byte right behind the first conversion; a second
  // conversion there, or a byte that is not printable ASCII (the space
  // counts as printable), gives the fallback.
  std::size_t behind = first_piece + 1;
  if (behind >= tokens.size() || tokens[behind].Kind != Piece::Literal) return fallback;
  unsigned char separator = static_cast<unsigned char>(tokens[behind].Byte);
  if (separator < 0x20 || separator > 0x7E) return fallback;
  country.DateSeparator = static_cast<char>(separator);
  return country;
}

}  // namespace parvel

/*
 * Builds an Atom feed by appending to the caller's string, with no state kept between calls.
 * AppendFeedHead opens the feed element and leaves it open, so the entries must follow it and
 * kFeedEnd must come last. Ids are UUIDs made from length-prefixed fields, so equal inputs give
 * equal ids in every run. Board texts and link addresses are escaped on the way in, while dates,
 * tags, rel and type values go in as they are and must already be fit for XML.
 */
#include "lists/site_feed.h"

#include "core/number_text.h"
#include "core/sha1.h"
#include "lists/web_text.h"

namespace parvel {

namespace {

// The name space of the feed's UUIDs, Parvel's own.
constexpr Uuid kFeedNameSpace = {0x40, 0x0f, 0xcc, 0xe2, 0xdd, 0x41, 0x40, 0x16,
                                 0xbb, 0xf6, 0xfc, 0xc7, 0xa8, 0x2f, 0x33, 0x15};

// Each field with its length before it, so that no two lists of fields
// make the same name, whatever bytes they hold.
void AppendField(std::string_view field, std::string& name) {
  // The fields "ab" and "c" give "2:ab1:c", while "a" and "bc" give "1:a2:bc", though both join to
  // "abc".
  AppendNumberText(name, static_cast<std::int64_t>(field.size()));
  name.push_back(':');
  name.append(field);
}

void AppendUrn(std::string_view name, std::string& out) {
  out.append("urn:uuid:");
  AppendUuidText(NameUuid(kFeedNameSpace, name), out);
}

void AppendElement(std::string_view tag, std::string_view cp437, std::string& out) {
  out.push_back('<');
  out.append(tag);
  out.push_back('>');
  AppendHtmlText(cp437, out);
  out.append("</");
  out.append(tag);
  out.append(">\n");
}

// An empty type leaves the attribute out, as AppendFeedEntry needs for a file's own link.
void AppendLink(std::string_view rel, std::string_view type, std::string_view href,
                std::string& out) {
  out.append("<link rel=\"");
  out.append(rel);
  if (!type.empty()) {
    out.append("\" type=\"");
    out.append(type);
  }
  out.append("\" href=\"");
  AppendHtmlText(href, out);
  out.append("\"/>\n");
}

}  // namespace

void AppendSiteAddress(std::string_view site_url, std::string_view name, std::string& out) {
  if (!site_url.empty()) {
    out.append(site_url);
    if (site_url.back() != '/') out.push_back('/');
  }
  out.append(name);
}

// The order and form of the fields are part of the id: changing either gives the listed files new
// ids, and feed readers would show them again. Board "B", area 5, name "A.ZIP" and stamp 7 hash
// the text "1:B1:55:A.ZIP1:7".
void AppendEntryId(std::string_view bbs_name, std::uint16_t area_number, std::string_view name,
                   std::uint32_t stamp, std::string& out) {
  std::string fields;
  AppendField(bbs_name, fields);
  std::string number;
  AppendNumberText(number, area_number);
  AppendField(number, fields);
  AppendField(name, fields);
  number.clear();
  AppendNumberText(number, static_cast<std::int64_t>(stamp));
  AppendField(number, fields);
  AppendUrn(fields, out);
}

void AppendFeedHead(const FeedHead& head, std::string& out) {
  out.append("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n");
  out.append("<feed xmlns=\"http://www.w3.org/2005/Atom\">\n");
  // The text is still CP437 here, where 0xFA is a middle dot.
  std::string text = "New files \xFA ";
  text.append(head.BbsName);
  AppendElement("title", text, out);
  out.append("<id>");
  std::string name;
  // The feed's id hashes the board name alone, one field against an entry's four, so the two
  // cannot hash the same text.
  AppendField(head.BbsName, name);
  AppendUrn(name, out);
  out.append("</id>\n<updated>");
  out.append(head.Updated);
  out.append("</updated>\n<author>");
  text.clear();
  AppendElement("name", head.Author, text);
  // Drops the line break that AppendElement ends with, which keeps the author element on one line.
  text.pop_back();
  out.append(text);
  out.append("</author>\n<generator>Parvel</generator>\n");
  std::string address;
  AppendSiteAddress(head.SiteUrl, "new.atom", address);
  AppendLink("self", "application/atom+xml", address, out);
  address.clear();
  AppendSiteAddress(head.SiteUrl, "new.html", address);
  AppendLink("alternate", "text/html", address, out);
}

void AppendFeedEntry(const NewFileEntry& entry, const FeedEntryPlace& place, std::string& out) {
  out.append("<entry>\n");
  AppendElement("title", entry.Name, out);
  out.append("<id>");
  AppendEntryId(place.BbsName, entry.AreaNumber, entry.Name, entry.Stamp, out);
  out.append("</id>\n<updated>");
  out.append(place.Updated);
  out.append("</updated>\n");
  std::string address;
  AppendSiteAddress(place.SiteUrl, place.AreaPage, address);
  // The file itself where HTMLLINK gives it an address, else its area's page.
  if (!entry.Link.empty()) {
    AppendLink("alternate", "", entry.Link, out);
    AppendLink("related", "text/html", address, out);
  } else {
    AppendLink("alternate", "text/html", address, out);
  }
  out.append("<category term=\"");
  AppendNumberText(out, entry.AreaNumber);
  out.append("\" label=\"");
  AppendHtmlText(place.AreaName, out);
  out.append("\"/>\n");
  if (!entry.Description.empty()) {
    // Its lines stay lines; a control byte within a line shows as its glyph.
    out.append("<summary>");
    std::string_view lines = entry.Description;
    // The breaks are written outside AppendHtmlText, which would show them as glyphs. For "a\nb"
    // the loop writes "a" and the break, and the call after it writes "b".
    for (std::size_t end = lines.find('\n'); end != std::string_view::npos;
         end = lines.find('\n')) {
      AppendHtmlText(lines.substr(0, end), out);
      out.push_back('\n');
      lines.remove_prefix(end + 1);
    }
    AppendHtmlText(lines, out);
    out.append("</summary>\n");
  }
  out.append("</entry>\n");
}

}  // namespace parvel

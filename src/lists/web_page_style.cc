/*
 * Holds, as one constant string, the CSS that both HTML writers share. The single page cuts it at
 * line feeds and writes the lines inside its style element, while the site writes it whole at the
 * start of style.css and puts its own rules right after it. The selectors name classes and ids
 * that those writers and the file rows put in their markup, so a class renamed on one side must be
 * renamed on the other.
 */
#include "lists/web_page_style.h"

namespace parvel {

// The view refers to a string literal, so it stays valid for the whole run and callers may cut it
// up without a copy. The text ends without a line feed: the single page adds each line end itself,
// and the site's own rules begin with one. Since the text goes inside a style element, it must not
// contain that element's closing tag.
std::string_view WebPageStyle() {
  // Order counts, since a media query adds no specificity: a 30rem screen matches both width
  // blocks, and the later one turns the grid rows into blocks; print colours likewise follow the
  // dark ones. The wide table's fixed columns take 8.5 + 6.5 + 8.5 + 6.5 + 12 = 42rem, which
  // leaves the description 35.5rem of the 77.5rem inside the body's padding at full width. The
  // new-only rule uses sibling selectors, so the box must stand before the nav and sections under
  // one parent. After the escape 00b7 the first space ends the escape and only the second shows.
  return R"css(:root { color-scheme: light dark; --text: #1c1c1e; --page: #fbfaf6; --dim: #5f5d57; --rule: #d9d5c9; --accent: #0a5c82; --new: #a84d0b; --band: #f1eee5; }
@media (prefers-color-scheme: dark) { :root { --text: #e8e6e1; --page: #16181b; --dim: #a19d94; --rule: #34373c; --accent: #7cc3e6; --new: #f0a35e; --band: #1f2226; } }
* { box-sizing: border-box; }
body { margin: 0 auto; max-width: 80rem; padding: 1rem 1.25rem 2rem; background: var(--page); color: var(--text); font: 1rem/1.45 system-ui, -apple-system, "Segoe UI", Roboto, "DejaVu Sans", sans-serif; overflow-wrap: anywhere; }
a { color: var(--accent); }
h1 { margin: .5rem 0 .25rem; font-size: 1.9rem; }
h2 { margin: 2rem 0 .5rem; font-size: 1.3rem; border-bottom: 2px solid var(--rule); padding-bottom: .2rem; }
h2 .number { color: var(--dim); font-weight: normal; }
h2 .group { color: var(--dim); font-size: .8em; font-weight: normal; margin-left: .5rem; }
header p { margin: .2rem 0; color: var(--dim); }
header .caption { color: var(--text); font-size: 1.1rem; }
table { border-collapse: collapse; width: 100%; }
th, td { text-align: left; vertical-align: top; padding: .35rem .5rem; border-bottom: 1px solid var(--rule); }
thead th { font-size: .85rem; color: var(--dim); font-weight: 600; border-bottom: 2px solid var(--rule); }
.number, .size, .downloads { text-align: right; font-variant-numeric: tabular-nums; }
nav .number, h2 .number { white-space: nowrap; }
td.name { font: 600 .95rem/1.45 ui-monospace, "DejaVu Sans Mono", Menlo, Consolas, monospace; }
td.date { font-variant-numeric: tabular-nums; }
td.description { white-space: pre-wrap; font: .88rem/1.35 ui-monospace, "DejaVu Sans Mono", Menlo, Consolas, monospace; }
tr.new td.name { color: var(--new); }
.mark { display: inline-block; margin-left: .35rem; padding: 0 .35rem; border-radius: .3rem; background: var(--new); color: var(--page); font-size: .75rem; font-weight: 700; letter-spacing: .03em; }
.by { display: block; color: var(--dim); font-size: .8rem; }
.by time { white-space: nowrap; }
.note { display: inline-block; margin-right: .5rem; }
.note.free, .note.no-ratio { color: var(--accent); font-weight: 600; }
.note.unavailable { color: var(--new); font-weight: 600; }
.empty, .area-totals, footer { color: var(--dim); }
.area-totals { margin: .4rem 0 0; font-size: .9rem; text-align: right; }
nav table { width: auto; min-width: 60%; }
nav tfoot th, nav tfoot td { font-weight: 700; border-bottom: 0; }
label.filter { display: inline-block; margin: 1rem 0 0; padding: .35rem .7rem; border: 1px solid var(--rule); border-radius: .4rem; background: var(--band); cursor: pointer; }
input.filter { width: 1.1rem; height: 1.1rem; margin: 0 .4rem 0 0; vertical-align: -.15rem; }
#new-only:checked ~ section tr.file:not(.new), #new-only:checked ~ nav tbody tr:not(.has-new), #new-only:checked ~ section:not(:has(tr.new)) { display: none; }
footer { margin-top: 2rem; border-top: 2px solid var(--rule); padding-top: .5rem; }
table.files { table-layout: fixed; --name: 8.5rem; --size: 6.5rem; --date: 8.5rem; --downloads: 6.5rem; --notes: 12rem; }
table.files th.name { width: var(--name); }
table.files th.size { width: var(--size); }
table.files th.date { width: var(--date); }
table.files th.downloads { width: var(--downloads); }
table.files th.notes { width: var(--notes); }
@media (max-width: 74.99rem) {
  table.files, table.files thead, table.files tbody { display: block; --notes: auto; }
  table.files tr { display: grid; grid-template-columns: var(--name) var(--size) var(--date) var(--downloads) minmax(0, 1fr); border-bottom: 1px solid var(--rule); }
  table.files thead tr { border-bottom: 2px solid var(--rule); }
  table.files th, table.files td { border: 0; }
  table.files .description { grid-column: 1 / -1; padding-top: 0; }
}
@media (max-width: 40rem) {
  body { padding: .5rem .75rem 1.5rem; }
  h1 { font-size: 1.5rem; }
  nav table { width: 100%; }
  table.files thead { display: none; }
  table.files, table.files tbody, table.files tr, table.files td { display: block; }
  table.files tr { padding: .55rem 0; border-bottom: 1px solid var(--rule); }
  table.files td { border: 0; padding: 0; text-align: left; }
  table.files td.size, table.files td.date, table.files td.downloads { display: inline; color: var(--dim); }
  table.files td.date .by { display: inline; margin-left: .35rem; }
  table.files td.date::before, table.files td.downloads::before { content: " \00b7  "; }
  table.files td.downloads::after { content: " downloads"; }
  table.files td.notes { margin-top: .15rem; }
  table.files td.notes:empty { display: none; }
  table.files td.description { margin-top: .3rem; }
}
@media print {
  :root { --text: #000; --page: #fff; --dim: #333; --rule: #999; --accent: #000; --new: #000; }
  body { max-width: none; padding: 0; font-size: 10pt; }
  input.filter, label.filter { display: none; }
  a { color: inherit; text-decoration: none; }
  .mark { border: 1px solid #000; background: none; color: #000; }
  tr, h2 { break-inside: avoid; }
  h2 { break-after: avoid; }
})css";
}

}  // namespace parvel

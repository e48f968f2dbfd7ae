/*
 * Holds the browser script that sorts file tables, as one constant string. Once the page is
 * parsed, the script sets up each table.files on its own: it remembers the rows in their first
 * order, puts buttons in the heads it knows, then applies a sort asked for in the address. Clicks
 * and that address both go through show, which always sorts a copy of the remembered order, so the
 * listing can be restored. Show also writes the choice into the address and the nav.pages links,
 * which all tables of the page share, so the next page opens sorted alike.
 */
#include "lists/site_sort.h"

namespace parvel {

// The view is of a string literal, so it stays valid for the whole run. Keys depend on the cells
// PutFileCellsStart writes: child looks only at direct children, so a <time> nested in the "by"
// span is never taken for the date. Equal keys fall back to listing place without the sign,
// keeping listing order in both directions. A missing size is -Infinity, last when descending. The
// minus in the query means the opposite of a column's first direction, not descending: size starts
// descending, so "?sort=-size" gives asked[1] "-" and other("descending"), smallest first. Heads
// must be filled before show sets aria-sort.
std::string_view SortScript() {
  return R"js(// Parvel's sorting of a page of files: moves the rows that the page holds,
// builds no markup, and leaves the page as it is where it finds no table.
(function () {
  "use strict";
  function own(row, kind) { return row.querySelector("td." + kind); }
  function child(cell, tag) {
    for (var node = cell && cell.firstElementChild; node; node = node.nextElementSibling) {
      if (node.localName === tag) return node;
    }
    return null;
  }
  // Each column's key of a row and the direction of its first sort.
  var columns = {
    name: ["ascending", function (row) { return own(row, "name").textContent; }],
    size: ["descending", function (row) {
      var data = child(own(row, "size"), "data");
      return data ? Number(data.value) : -Infinity;
    }],
    date: ["descending", function (row) {
      var time = child(own(row, "date"), "time");
      return time ? time.getAttribute("datetime") : "";
    }],
    downloads: ["descending", function (row) {
      var count = parseInt(own(row, "downloads").textContent, 10);
      return isNaN(count) ? -Infinity : count;
    }]
  };
  function other(direction) { return direction === "ascending" ? "descending" : "ascending"; }

  function setUp(table) {
    var body = table.tBodies[0], heads = {}, shown = null, direction = null;
    if (!body || !table.tHead) return;
    var listing = Array.prototype.slice.call(body.rows);
    var place = new Map();
    listing.forEach(function (row, at) { place.set(row, at); });

    function show(column, toward) {
      var rows = listing.slice();
      if (column) {
        var key = columns[column][1], sign = toward === "descending" ? -1 : 1;
        var keyed = rows.map(function (row) { return [key(row), place.get(row), row]; });
        keyed.sort(function (a, b) {
          if (a[0] < b[0]) return -sign;
          if (a[0] > b[0]) return sign;
          return a[1] - b[1];
        });
        rows = keyed.map(function (entry) { return entry[2]; });
      }
      var moved = document.createDocumentFragment();
      rows.forEach(function (row) { moved.appendChild(row); });
      body.appendChild(moved);
      Object.keys(heads).forEach(function (name) {
        if (name === column) heads[name].setAttribute("aria-sort", toward);
        else heads[name].removeAttribute("aria-sort");
      });
      shown = column;
      direction = toward;
      var query = column ? "?sort=" + (toward === columns[column][0] ? "" : "-") + column : "";
      Array.prototype.forEach.call(document.querySelectorAll("nav.pages a[href]"), function (a) {
        a.setAttribute("href", a.getAttribute("href").split("?")[0] + query);
      });
      try {
        history.replaceState(null, "", location.pathname + query + location.hash);
      } catch (refused) {
        // Some browsers keep the address of a page from disk as it is.
      }
    }

    Array.prototype.forEach.call(table.tHead.rows[0].cells, function (head) {
      var column = Object.keys(columns).filter(function (name) {
        return head.classList.contains(name);
      })[0];
      if (!column) return;
      var button = document.createElement("button");
      button.type = "button";
      button.textContent = head.textContent;
      head.textContent = "";
      head.appendChild(button);
      heads[column] = head;
      button.addEventListener("click", function () {
        if (shown !== column) show(column, columns[column][0]);
        else if (direction === columns[column][0]) show(column, other(direction));
        else show(null, null);
      });
    });
    table.classList.add("sortable");

    var asked = /[?&]sort=(-?)([a-z]+)/.exec(location.search);
    if (asked && Object.prototype.hasOwnProperty.call(columns, asked[2])) {
      var first = columns[asked[2]][0];
      show(asked[2], asked[1] ? other(first) : first);
    }
  }

  function start() {
    Array.prototype.forEach.call(document.querySelectorAll("table.files"), setUp);
  }
  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", start);
  else start();
})();
)js";
}

}  // namespace parvel

// The material list: only the rows in sight exist, their names asked of the worker.
"use strict";

// Browsers cap an element's height, so a very long list scrolls over a shorter extent that
// maps onto the rows in proportion.
const kMaxListExtent = 4000000;
const kListRowHeight = 14;
// Names kept for rows drawn or asked for; past this many they are asked again.
const kKeptNames = 2000;

function makeMaterialList(element, ask) {
  const list = {
    count: 0,
    selected: -1,
    names: new Map(),  // row -> name
    generation: 0,

    show(count) {
      this.count = count;
      this.selected = -1;
      this.names.clear();
      this.generation++;
      element.scrollTop = 0;
      element.querySelector(".extent").style.height = this.extent() + "px";
      element.removeAttribute("aria-activedescendant");
      this.draw();
    },
    visibleRows() {
      return Math.max(1, Math.floor(element.clientHeight / kListRowHeight));
    },
    extent() {
      return Math.min(this.count * kListRowHeight, kMaxListExtent);
    },
    // The first row in sight for the scroll position.
    firstRow() {
      const scrollable = this.extent() - element.clientHeight;
      const lastFirst = Math.max(0, this.count - this.visibleRows());
      if (scrollable <= 0) return 0;
      return Math.min(lastFirst, Math.round(element.scrollTop / scrollable * lastFirst));
    },
    scrollToRow(row) {
      const scrollable = this.extent() - element.clientHeight;
      const lastFirst = Math.max(0, this.count - this.visibleRows());
      const first = this.firstRow();
      let wanted = first;
      if (row < first) wanted = row;
      if (row >= first + this.visibleRows()) wanted = row - this.visibleRows() + 1;
      if (wanted !== first && lastFirst > 0) {
        element.scrollTop = wanted / lastFirst * scrollable;
      }
      this.draw(wanted);
    },
    askNames(first, shown) {
      const missing = [];
      for (let row = first; row < first + shown; row++) {
        if (!this.names.has(row)) missing.push(row);
      }
      if (missing.length === 0) return;
      const generation = this.generation;
      ask("names", {first: missing[0], count: missing[missing.length - 1] - missing[0] + 1})
          .then((reply) => {
            if (generation !== this.generation) return;
            if (this.names.size > kKeptNames) this.names.clear();
            reply.names.forEach((name, n) => this.names.set(reply.first + n, name));
            this.draw();
          });
    },
    draw(first = this.firstRow()) {
      const shown = Math.min(this.visibleRows() + 1, Math.max(0, this.count - first));
      this.askNames(first, shown);
      const rows = element.querySelector(".rows");
      rows.style.top = element.scrollTop + "px";
      const fragment = document.createDocumentFragment();
      for (let row = first; row < first + shown; row++) {
        const item = document.createElement("div");
        item.className = "row";
        item.id = "List1_" + row;
        item.setAttribute("role", "option");
        item.setAttribute("aria-selected", String(row === this.selected));
        item.setAttribute("aria-setsize", String(this.count));
        item.setAttribute("aria-posinset", String(row + 1));
        item.style.height = kListRowHeight + "px";
        item.style.lineHeight = kListRowHeight + "px";
        item.textContent = this.names.has(row) ? this.names.get(row) : "";
        item.dataset.named = String(this.names.has(row));
        item.dataset.row = String(row);
        fragment.appendChild(item);
      }
      rows.replaceChildren(fragment);
      if (this.selected >= first && this.selected < first + shown) {
        element.setAttribute("aria-activedescendant", "List1_" + this.selected);
      } else {
        element.removeAttribute("aria-activedescendant");
      }
    },
    select(row) {
      if (this.count === 0) return;
      this.selected = Math.max(0, Math.min(this.count - 1, row));
      this.scrollToRow(this.selected);
    },
  };

  element.addEventListener("scroll", () => list.draw());
  element.addEventListener("click", (event) => {
    const row = event.target.closest(".row");
    if (row) list.select(Number(row.dataset.row));
  });
  element.addEventListener("keydown", (event) => {
    const page = list.visibleRows();
    const moves = {
      ArrowDown: list.selected + 1, ArrowUp: list.selected - 1,
      PageDown: list.selected + page, PageUp: list.selected - page,
      Home: 0, End: list.count - 1,
    };
    if (!(event.key in moves)) return;
    event.preventDefault();
    list.select(list.selected < 0 && event.key !== "End" ? 0 : moves[event.key]);
  });
  list.show(0);
  return {
    show: (count) => list.show(count),
    // Draws the rows in sight again, asking for the names it does not have.
    redraw: () => list.draw(),
  };
}

// The menu bar, as the window's, made from the front-end table's menus: each opens on a click,
// its access key with Alt or the keyboard; its items run `commands[item.name]`.
"use strict";

// A menu's title and its items' buttons in the bar: the items the page has a command for (the
// page's tests check that it has one for every item the table gives the page).
function makeMenu(menuBar, menu, first, commands) {
  const holder = document.createElement("div");
  holder.className = "menu";
  const title = document.createElement("button");
  Object.assign(title, {type: "button", id: menu.name, tabIndex: first ? 0 : -1});
  title.setAttribute("role", "menuitem");
  title.setAttribute("aria-haspopup", "menu");
  title.setAttribute("aria-expanded", "false");
  title.setAttribute("aria-controls", menu.name + "Items");
  withAccessKey(title, menu);
  const items = document.createElement("div");
  Object.assign(items, {id: menu.name + "Items", hidden: true});
  items.setAttribute("role", "menu");
  items.setAttribute("aria-label", menu.text);
  for (const item of menu.items.filter((item) => item.name in commands)) {
    const button = document.createElement("button");
    Object.assign(button, {type: "button", id: item.name, tabIndex: -1});
    button.setAttribute("role", "menuitem");
    withAccessKey(button, item);
    items.append(button);
  }
  holder.append(title, items);
  menuBar.append(holder);
  return {title: title, items: items, key: menu.key};
}

function makeMenus(menuBar, table, commands) {
  const menus = table.map((menu, index) => makeMenu(menuBar, menu, index === 0, commands));

  function closeMenus() {
    for (const menu of menus) {
      menu.items.hidden = true;
      menu.title.setAttribute("aria-expanded", "false");
    }
  }

  // Only the menu in use takes the focus from Tab, as one control of the bar.
  function takeTab(chosen) {
    menus.forEach((other) => other.title.tabIndex = other === chosen ? 0 : -1);
  }

  function openMenu(index, focusItem) {
    closeMenus();
    const menu = menus[(index + menus.length) % menus.length];
    takeTab(menu);
    menu.items.hidden = false;
    menu.title.setAttribute("aria-expanded", "true");
    if (focusItem) menu.items.querySelector("button").focus(); else menu.title.focus();
  }

  menus.forEach((menu, index) => {
    menu.title.addEventListener("click", () => {
      if (menu.items.hidden) openMenu(index, false); else closeMenus();
    });
    menu.title.addEventListener("keydown", (event) => {
      if (["ArrowDown", "Enter", " "].includes(event.key)) {
        event.preventDefault();
        openMenu(index, true);
      } else if (event.key === "ArrowRight" || event.key === "ArrowLeft") {
        event.preventDefault();
        const next = menus[(index + (event.key === "ArrowRight" ? 1 : -1) + menus.length) %
                           menus.length];
        takeTab(next);
        closeMenus();
        next.title.focus();
      } else if (event.key === "Escape") {
        closeMenus();
      }
    });
    menu.items.addEventListener("keydown", (event) => {
      const items = [...menu.items.querySelectorAll("button")];
      const at = items.indexOf(document.activeElement);
      if (event.key === "Escape") {
        event.preventDefault();
        closeMenus();
        menu.title.focus();
      } else if (event.key === "ArrowDown" || event.key === "ArrowUp") {
        event.preventDefault();
        items[(at + (event.key === "ArrowDown" ? 1 : items.length - 1)) % items.length].focus();
      } else if (event.key === "ArrowRight" || event.key === "ArrowLeft") {
        event.preventDefault();
        openMenu(index + (event.key === "ArrowRight" ? 1 : -1), true);
      } else if (event.key === "Tab") {
        closeMenus();
      }
    });
    for (const item of menu.items.querySelectorAll("button")) {
      item.addEventListener("click", () => {
        closeMenus();
        menu.title.focus();
        commands[item.id]();
      });
    }
  });

  document.addEventListener("click", (event) => {
    if (!menuBar.contains(event.target)) closeMenus();
  });

  // Alt and a menu's access key opens it, as in the window.
  document.addEventListener("keydown", (event) => {
    if (!event.altKey || event.ctrlKey || event.metaKey) return;
    const index = menus.findIndex((menu) => menu.key === event.key.toLowerCase());
    if (index < 0) return;
    event.preventDefault();
    openMenu(index, true);
  });
}

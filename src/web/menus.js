// The menu bar, as the window's: each menu of index.html's bar opens on a click, its access
// letter (the underlined one, with Alt) or the keyboard; its items run `commands[item.id]`.
"use strict";

function makeMenus(menuBar, commands) {
  const menus = [...menuBar.querySelectorAll(".menu")].map((menu) => ({
    title: menu.querySelector("[aria-haspopup]"),
    items: menu.querySelector("[role=menu]"),
  }));
  const accessLetters = menus.map((menu) => menu.title.querySelector("u").textContent.toLowerCase());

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

  // Alt and a menu's letter opens it, as in the window.
  document.addEventListener("keydown", (event) => {
    if (!event.altKey || event.ctrlKey || event.metaKey) return;
    const index = accessLetters.indexOf(event.key.toLowerCase());
    if (index < 0) return;
    event.preventDefault();
    openMenu(index, true);
  });
}

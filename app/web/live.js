// The page's script. The server's state is the only truth: nothing is drawn as changed
// before the server answers, so a refused change leaves the stored value on screen.
// Every control works from the keyboard as in a desktop dialog: Tab moves on, Space and Enter
// operate, arrows step spinners and pick lines and choices, Escape closes what is open, and
// focus stays on the control that was operated whatever the server draws anew.
(function () {
  'use strict';
  const byPage = {};          // page -> control name -> control
  const drawn = {};           // page -> its section's markup as last drawn whole
  let ranges = {};            // page -> scale range shown
  let stamp = null;           // the files' stamp of the state on screen
  let generation = 0;         // bumped by every change: older answers are not drawn
  let busy = 0, held = null, pending = null, bubble = null, menu = null, modal = null;

  const status = document.createElement('div');
  status.className = 'live-status';
  status.setAttribute('role', 'status');
  const body = document.querySelector('.dialog .body');
  if (body) body.insertBefore(status, body.firstChild);

  function say(text, error) {
    if (status.textContent !== text) status.textContent = text;
    status.classList.toggle('error', !!error);
  }

  async function api(path, data) {
    const init = {headers: {'X-Token': TOKEN}, cache: 'no-store'};
    if (data !== undefined) {
      init.method = 'POST';
      init.headers['Content-Type'] = 'application/json';
      init.body = JSON.stringify(data);
    }
    const response = await fetch(path, init);
    let answer = null;
    try { answer = await response.json(); } catch (e) { answer = null; }
    if (!response.ok) throw new Error((answer && answer.error) || ('the server answered ' + response.status));
    return answer;
  }

  function sectionOf(page) { return document.getElementById('page-' + page); }
  function element(page, name) {
    const section = sectionOf(page);
    return section && section.querySelector('[data-control="' + CSS.escape(name) + '"]');
  }
  function pageOf(el) {
    const section = el && el.closest && el.closest('section.page');
    return section ? section.id.slice('page-'.length) : null;
  }
  function radiosOf(el) {
    return Array.from(el.querySelectorAll('[role=radio]')).filter(function (r) { return r.closest('[data-control]') === el; });
  }

  // ---- focus kept across drawings ---------------------------------------------------------------
  // Where the focus is, in terms that survive the section being drawn anew: the control, and
  // which of its radio buttons; else the element's id or data-name.
  function focusKey() {
    const el = document.activeElement;
    if (!el || el === document.body) return null;
    const page = pageOf(el);
    if (!page) return null;
    const owner = el.closest('[data-control]');
    if (owner) return {page: page, control: owner.dataset.control, radio: owner === el ? -1 : radiosOf(owner).indexOf(el)};
    if (el.id) return {page: page, id: el.id};
    const dialog = el.closest('.subdialog');
    return dialog ? {page: page, dialog: dialog.id, close: el.classList.contains('close')} : null;
  }
  function restoreFocus(key) {
    if (!key || (document.activeElement && document.activeElement !== document.body && document.contains(document.activeElement))) return;
    let el = null;
    if (key.control) {
      el = element(key.page, key.control);
      if (el && key.radio >= 0) el = radiosOf(el)[key.radio] || el;
    } else if (key.id) {
      el = document.getElementById(key.id);
    } else if (key.dialog) {
      const dialog = document.getElementById(key.dialog);
      el = dialog && dialog.querySelector(key.close ? 'a.close' : '.buttons a');
    }
    if (el) el.focus({preventScroll: true});
  }

  // Makes the controls of a section operable: one tab stop each, a radio group's on its
  // chosen radio button, every state as the server said it.
  function prepare(section) {
    for (const el of section.querySelectorAll('[data-control]')) {
      const c = (byPage[pageOf(el)] || {})[el.dataset.control];
      if (el.getAttribute('role') === 'radiogroup') {
        const radios = radiosOf(el);
        const on = radios.findIndex(function (r) { return r.getAttribute('aria-checked') === 'true'; });
        radios.forEach(function (r, i) { r.tabIndex = i === Math.max(on, 0) ? 0 : -1; });
        if (c && !c.enabled) radios.forEach(function (r) { r.setAttribute('aria-disabled', 'true'); });
        continue;
      }
      el.tabIndex = 0;
      if (c && el.getAttribute('role')) {
        if (c.enabled) el.removeAttribute('aria-disabled'); else el.setAttribute('aria-disabled', 'true');
      }
    }
  }

  function sayState(state) {
    if (state.errors.length) say(state.errors.join('\n') + ' \u2014 no change is accepted until this is corrected.', true);
    else if (state.adminFault) say('The administrator\u2019s settings cannot be read, so no change is accepted: ' + state.adminFault, true);
    else say('Changes are saved at once' + (state.settings ? ' to ' + state.settings : '') +
             (state.warnings.length ? ' \u2014 ' + state.warnings.length + ' stored value(s) not used: ' + state.warnings.join('; ') : '') + '.');
  }

  function drawPage(page, html) {
    const section = sectionOf(page);
    if (!section || drawn[page] === html) return;
    const parent = section.parentElement, scroll = parent ? parent.scrollTop : 0;
    section.outerHTML = html;
    if (parent) parent.scrollTop = scroll;
    drawn[page] = html;
  }

  // Draws a state: each page's section as the server drew it, its controls marked operable.
  function draw(state) {
    if (held) { pending = state; return; }
    pending = null;
    const focus = focusKey();
    stamp = state.stamp;
    const shell = document.querySelector('.body > p[role=alert]'); // the banner of the first drawing
    if (shell) shell.remove();
    for (const page of state.pages) {
      const controls = {};
      for (const c of page.controls) controls[c.control] = c;
      byPage[page.page] = controls;
      if (page.range) ranges[page.page] = page.range; else delete ranges[page.page];
      drawPage(page.page, page.html);
      const now = sectionOf(page.page);
      if (now) prepare(now);
    }
    reopen();
    sayState(state);
    restoreFocus(focus);
    if (bubble) placeBubble();
  }

  // Draws what a change changed: a page drawn anew where its structure changed (a dialog
  // opened or closed, another scale range), else each element that changed.
  function patch(answer) {
    const focus = focusKey();
    stamp = answer.stamp;
    for (const delta of answer.pages) {
      const controls = byPage[delta.page] || (byPage[delta.page] = {});
      for (const c of delta.controls) controls[c.control] = c;
      if (delta.range) ranges[delta.page] = delta.range; else delete ranges[delta.page];
      const section = sectionOf(delta.page);
      if (!section) continue;
      if (delta.html !== undefined) {
        drawPage(delta.page, delta.html);
      } else {
        drawn[delta.page] = null; // no longer what the last whole drawing said
        for (const e of delta.elements) {
          const at = e.key.lastIndexOf('#');
          const el = section.querySelectorAll('[data-name="' + CSS.escape(e.key.slice(0, at)) + '"]')[Number(e.key.slice(at + 1))];
          if (!el) continue;
          const made = document.createElement('template');
          made.innerHTML = e.html;
          const fresh = made.content.firstElementChild;
          if (!fresh) continue;
          if (e.frame) { // its own attributes; its children are elements of their own
            for (const a of Array.from(el.attributes)) if (!fresh.hasAttribute(a.name) && a.name !== 'tabindex') el.removeAttribute(a.name);
            for (const a of Array.from(fresh.attributes)) el.setAttribute(a.name, a.value);
          } else {
            el.replaceWith(fresh);
          }
        }
      }
      prepare(sectionOf(delta.page));
    }
    reopen();
    restoreFocus(focus);
    if (bubble) placeBubble();
  }

  // A sub-dialog is open while its id is the address's fragment; the element drawn anew
  // becomes the fragment's target only when the address is visited again.
  function openDialog() {
    const id = location.hash.length > 1 ? decodeURIComponent(location.hash.slice(1)) : '';
    const el = id && document.getElementById(id);
    return el && el.classList.contains('subdialog') ? el : null;
  }
  function reopen() {
    const open = openDialog();
    if (open && !open.matches(':target')) location.replace(location.hash);
  }

  // ---- messages beside a control ----------------------------------------------------------------
  // Why a change was refused, or what a button did: a line of its own under the rows of the
  // control's section, covering nothing; it goes with the next key or click.
  function showBubble(page, control, text, kind) {
    closeBubble();
    bubble = {page: page, control: control, text: text, kind: kind, node: null};
    placeBubble();
  }
  function closeBubble() {
    if (bubble && bubble.node) bubble.node.remove();
    bubble = null;
  }
  // Floats a node in the document beside an element, so that no scrolling panel clips it.
  function floatBeside(node, el, below) {
    document.body.appendChild(node);
    const r = el.getBoundingClientRect();
    const width = document.documentElement.clientWidth;
    let left = r.right + 8, top = r.top;
    if (below || left + node.offsetWidth > width - 4) { // a drop-down, or no room on the right
      left = Math.max(4, Math.min(r.left, width - node.offsetWidth - 4));
      top = r.bottom + 3;
    }
    const room = window.innerHeight - top - 8;
    if (below && node.offsetHeight > room && r.top > room) top = Math.max(4, r.top - 3 - node.offsetHeight); // upwards
    node.style.left = (left + window.scrollX) + 'px';
    node.style.top = (top + window.scrollY) + 'px';
  }
  function placeBubble() {
    if (bubble.node) bubble.node.remove();
    const el = element(bubble.page, bubble.control);
    if (!el) return;
    const node = document.createElement('div');
    node.className = 'live-bubble ' + bubble.kind;
    node.id = 'live-bubble';
    node.setAttribute('role', bubble.kind === 'refused' ? 'alert' : 'status');
    node.dataset.for = bubble.control;
    node.textContent = bubble.text;
    bubble.node = node;
    const rows = el.closest('fieldset.section > .grid') || el.closest('.pagegrid') || el.parentElement;
    rows.appendChild(node);
    node.scrollIntoView({block: 'nearest'});
  }

  function release() {
    held = null;
    if (pending) draw(pending);
  }

  async function send(page, control, value) {
    closeBubble();
    const mine = ++generation;
    busy++;
    try {
      const answer = await api('/api/change', {page: page, control: control.control, value: String(value), ranges: ranges, since: stamp});
      if (mine === generation) {
        if (answer.state) draw(answer.state);
        else if (held) { pending = null; await refresh(true); }
        else { patch(answer); sayState(answer); }
      }
      if (!answer.ok) showBubble(page, control.control, answer.message, 'refused');
      else if (control.kind === 'button' && answer.message) showBubble(page, control.control, answer.message, 'note');
      else if (answer.warning) showBubble(page, control.control, answer.warning, 'note');
    } catch (e) {
      say('The change could not be sent: ' + e.message, true);
    } finally {
      busy--;
    }
  }

  // ---- the lines of a combo ---------------------------------------------------------------------
  function closeMenu() {
    if (!menu) return;
    menu.node.remove();
    menu.owner.setAttribute('aria-expanded', 'false');
    menu.owner.removeAttribute('aria-controls');
    menu.owner.removeAttribute('aria-activedescendant');
    menu = null;
    release();
  }
  function activate(i) {
    const items = menu.node.querySelectorAll('[role=option]');
    if (!items.length) return;
    menu.active = (i + items.length) % items.length;
    items.forEach(function (item, n) { item.classList.toggle('active', n === menu.active); });
    menu.owner.setAttribute('aria-activedescendant', items[menu.active].id);
    items[menu.active].scrollIntoView({block: 'nearest'});
  }
  function valueOf(control, i) { return control.values ? control.values[i] : i + 1; } // a button's pick sends its value
  function pick(i) {
    const m = menu;
    closeMenu();
    m.owner.focus({preventScroll: true});
    send(m.page, m.control, valueOf(m.control, i));
  }
  function openMenu(page, control, el) {
    closeMenu();
    const node = document.createElement('div');
    node.className = 'live-menu';
    node.id = 'live-menu';
    node.setAttribute('role', 'listbox');
    node.setAttribute('aria-label', control.title);
    let selected = 0;
    (control.choices || []).forEach(function (line, i) {
      const item = document.createElement('div');
      item.setAttribute('role', 'option');
      item.id = 'live-option-' + i;
      item.textContent = line;
      item.setAttribute('aria-selected', line === control.shown ? 'true' : 'false');
      if (line === control.shown) { item.className = 'sel'; selected = i; }
      item.addEventListener('mousedown', function (ev) { ev.preventDefault(); }); // the focus stays on the combo
      item.addEventListener('click', function (ev) { ev.stopPropagation(); pick(i); });
      node.appendChild(item);
    });
    if (control.colour) {
      const other = document.createElement('input');
      other.type = 'color';
      other.title = 'Another colour';
      other.setAttribute('aria-label', 'Another colour');
      const rgb = /(\d+)\D+(\d+)\D+(\d+)/.exec(control.shown); // "RGB 67,102,85"
      if (rgb) other.value = '#' + rgb.slice(1).map(function (v) { return ('0' + Number(v).toString(16)).slice(-2); }).join('');
      else if (/^#[0-9a-f]{6}$/i.test(control.shown)) other.value = control.shown;
      other.addEventListener('click', function (ev) { ev.stopPropagation(); });
      other.addEventListener('change', function () { const v = other.value; const m = menu; closeMenu(); m.owner.focus(); send(page, control, v); });
      node.appendChild(other);
    }
    menu = {node: node, owner: el, page: page, control: control, active: -1};
    held = 'menu';
    el.setAttribute('aria-expanded', 'true');
    el.setAttribute('aria-controls', node.id);
    floatBeside(node, el, true);
    activate(selected);
  }
  function menuKey(ev) {
    const keys = {ArrowDown: 1, ArrowUp: -1};
    if (ev.key in keys) activate(menu.active + keys[ev.key]);
    else if (ev.key === 'Home') activate(0);
    else if (ev.key === 'End') activate(-1);
    else if (ev.key === 'Enter' || ev.key === ' ') pick(menu.active);
    else if (ev.key === 'Escape') { const owner = menu.owner; closeMenu(); owner.focus(); }
    else if (ev.key === 'Tab') { closeMenu(); return; }
    else return;
    ev.preventDefault();
    ev.stopPropagation();
  }

  // ---- a value typed in place -------------------------------------------------------------------
  // As in a spinner's field; Enter or leaving the field sends it, Escape leaves it as it was.
  function edit(page, control, el, typed) {
    const field = el.querySelector('.value') || el;
    const input = document.createElement('input');
    input.type = 'text';
    input.className = 'live-edit';
    input.value = typed === undefined ? control.shown : typed;
    input.setAttribute('aria-label', control.title);
    held = 'edit';
    field.textContent = '';
    field.appendChild(input);
    input.focus();
    if (typed === undefined) input.select();
    let done = false;
    function finish(commit, refocus) {
      if (done) return;
      done = true;
      const value = input.value;
      input.remove();
      field.textContent = control.shown;
      if (refocus) el.focus({preventScroll: true});
      release();
      if (commit && value.trim() !== control.shown) send(page, control, value);
    }
    input.addEventListener('keydown', function (ev) {
      ev.stopPropagation();
      if (ev.key === 'Enter') { ev.preventDefault(); finish(true, true); }
      if (ev.key === 'Escape') { ev.preventDefault(); finish(false, true); }
    });
    input.addEventListener('blur', function () { finish(true, false); });
    input.addEventListener('click', function (ev) { ev.stopPropagation(); });
  }

  function stepped(control, up) {
    const number = parseFloat(control.shown);
    if (!isFinite(number) || !control.step) return null;
    return String(Number((number + (up ? control.step : -control.step)).toPrecision(12)));
  }

  // ---- a dialog of the newer framework ----------------------------------------------------------
  // Opened in the page over the dialog; each of its buttons ends it as set does.
  function openModal(page, control, opener) {
    closeModal(false);
    const node = document.createElement('div');
    node.className = 'subdialog live-modal';
    node.setAttribute('role', 'dialog');
    node.setAttribute('aria-modal', 'true');
    node.setAttribute('aria-labelledby', 'live-modal-title');
    node.setAttribute('aria-describedby', 'live-modal-text');
    const box = document.createElement('div');
    box.className = 'subbox';
    const bar = document.createElement('div');
    bar.className = 'titlebar';
    bar.innerHTML = '<span class="icon"></span><span id="live-modal-title"></span>';
    bar.lastChild.textContent = control.title.replace(/\.\.\.$/, '');
    const text = document.createElement('p');
    text.id = 'live-modal-text';
    text.className = 'live-modal-text';
    text.textContent = opener.title || control.title;
    const buttons = document.createElement('div');
    buttons.className = 'buttons';
    control.actions.forEach(function (action) {
      const b = document.createElement('button');
      b.type = 'button';
      b.className = 'push';
      b.dataset.action = action;
      b.textContent = action.charAt(0).toUpperCase() + action.slice(1);
      b.addEventListener('click', function () { closeModal(true); send(page, control, action); });
      buttons.appendChild(b);
    });
    box.append(bar, text, buttons);
    node.appendChild(box);
    document.body.appendChild(node);
    modal = {node: node, opener: opener, page: page, control: control.control};
    buttons.firstChild.focus();
  }
  function closeModal(refocus) {
    if (!modal) return;
    const m = modal;
    modal = null;
    m.node.remove();
    if (refocus) (element(m.page, m.control) || m.opener).focus({preventScroll: true});
  }

  function operate(page, control, el, target) {
    if (!control.enabled) { // the server says why, as set does
      send(page, control, control.kind === 'check' ? (control.shown === 'on' ? 'off' : 'on') : (control.shown || 'open'));
      return true;
    }
    switch (control.kind) {
      case 'check':
        send(page, control, control.shown === 'on' ? 'off' : 'on');
        return true;
      case 'choice': {
        const radio = target.closest('[role=radio]');
        if (!radio || radio.closest('[data-control]') !== el) return false;
        send(page, control, radiosOf(el).indexOf(radio) + 1);
        return true;
      }
      case 'combo':
        openMenu(page, control, el);
        return true;
      case 'button':
        if (el.tagName === 'A') return false; // its dialog opens in the page
        if (control.actions) { openModal(page, control, el); return true; }
        if (control.values) { // it takes one of the values it offers
          openMenu(page, control, el);
          return true;
        }
        send(page, control, 'open');
        return true;
      case 'spinner': {
        const arrow = target.closest('.arrows > span');
        if (arrow) {
          const value = stepped(control, arrow === arrow.parentElement.firstElementChild);
          if (value !== null) send(page, control, value);
          return true;
        }
        edit(page, control, el);
        return true;
      }
      default: // any other control that takes a typed value
        edit(page, control, el);
        return true;
    }
  }

  function controlAt(el) {
    const owner = el && el.closest && el.closest('[data-control]');
    const page = pageOf(owner);
    const control = page && (byPage[page] || {})[owner.dataset.control];
    return control ? {page: page, control: control, el: owner} : null;
  }

  document.addEventListener('click', function (ev) {
    if (menu && !menu.node.contains(ev.target)) closeMenu();
    if (held === 'edit') return;
    const at = controlAt(ev.target);
    if (!at) { if (!ev.target.closest('.live-bubble')) closeBubble(); return; }
    if (operate(at.page, at.control, at.el, ev.target)) ev.preventDefault();
  });

  // The focusable elements of an open dialog, for Tab to go round in it as in a desktop dialog.
  function focusables(box) {
    return Array.from(box.querySelectorAll('a[href], button, input, [tabindex="0"]')).filter(function (e) {
      return e.getClientRects().length && !e.closest('.hidden');
    });
  }

  function closeSubDialog(dialog) {
    const opener = document.querySelector('a[href="#' + CSS.escape(dialog.id) + '"]');
    location.replace('#'); // as its Close button does
    if (opener) opener.focus({preventScroll: true});
  }

  document.addEventListener('keydown', function (ev) {
    if (menu) { menuKey(ev); if (ev.defaultPrevented || !menu) return; }
    if (ev.key === 'Escape') {
      closeBubble();
      if (modal) { closeModal(true); return; }
      const dialog = openDialog();
      if (dialog) { ev.preventDefault(); closeSubDialog(dialog); }
      return;
    }
    if (ev.key === 'Tab') { // round the open dialog
      const box = modal ? modal.node : openDialog();
      if (!box) return;
      const list = focusables(box);
      if (!list.length) return;
      const i = list.indexOf(document.activeElement);
      if (i < 0 || (ev.shiftKey && i === 0) || (!ev.shiftKey && i === list.length - 1)) {
        ev.preventDefault();
        list[ev.shiftKey ? list.length - 1 : 0].focus();
      }
      return;
    }
    if (held || ev.altKey && ev.key !== 'ArrowDown' || ev.ctrlKey || ev.metaKey) return;
    if (bubble) closeBubble();
    const at = controlAt(ev.target);
    if (!at) {
      if (ev.key === ' ' && ev.target.matches && ev.target.matches('a[role=button]')) { ev.preventDefault(); ev.target.click(); }
      return;
    }
    const {page, control, el} = at;
    const role = ev.target.getAttribute('role');
    const key = ev.key;
    let done = true;
    if (role === 'radio' && /^Arrow/.test(key)) { // the next choice, chosen at once
      const radios = radiosOf(el), i = radios.indexOf(ev.target);
      const next = radios[(i + (key === 'ArrowDown' || key === 'ArrowRight' ? 1 : radios.length - 1)) % radios.length];
      next.focus();
      if (control.enabled) send(page, control, radios.indexOf(next) + 1);
    } else if (role === 'radio' && key === ' ') {
      ev.target.click();
    } else if (role === 'spinbutton' && (key === 'ArrowUp' || key === 'ArrowDown')) {
      const value = control.enabled ? stepped(control, key === 'ArrowUp') : control.shown;
      if (value !== null) send(page, control, value);
    } else if ((role === 'spinbutton' || role === 'textbox') && control.enabled && (key === 'Enter' || key === 'F2')) {
      edit(page, control, el);
    } else if ((role === 'spinbutton' || role === 'textbox') && control.enabled && key.length === 1 && key !== ' ') {
      edit(page, control, el, key); // typing replaces the value, as in a field
    } else if (role === 'combobox' && !ev.altKey && (key === 'ArrowDown' || key === 'ArrowUp') && control.choices && control.choices.length) {
      const i = control.choices.indexOf(control.shown), next = i + (key === 'ArrowDown' ? 1 : -1);
      if (next >= 0 && next < control.choices.length) send(page, control, valueOf(control, next));
    } else if (role === 'combobox' && (key === 'Enter' || key === ' ' || key === 'F4' || key === 'ArrowDown')) {
      el.click();
    } else if ((role === 'checkbox' || role === 'button') && (key === ' ' || key === 'Enter')) {
      el.click();
    } else {
      done = false;
    }
    if (done) ev.preventDefault();
  });

  // A sub-dialog opened from its button takes the focus; closed, it gives it back.
  let lastDialog = null;
  window.addEventListener('hashchange', function () {
    const dialog = openDialog();
    if (dialog) {
      const list = focusables(dialog);
      const first = list.find(function (e) { return !e.classList.contains('close'); }) || list[0];
      if (first) first.focus();
    } else if (lastDialog) {
      const opener = document.querySelector('a[href="#' + CSS.escape(lastDialog) + '"]');
      if (opener && !opener.contains(document.activeElement)) opener.focus({preventScroll: true});
    }
    lastDialog = dialog ? dialog.id : null;
  });
  document.addEventListener('scroll', function () { if (menu) closeMenu(); }, true);

  // Changes made elsewhere (another program, the command line, a new lock) are drawn as soon
  // as the files' stamp moves.
  async function refresh(force) {
    if (busy && !force) return;
    const mine = generation;
    try {
      if (!force) {
        const now = await api('/api/stamp');
        if (now.stamp === stamp) return;
      }
      const state = await api('/api/state', {ranges: ranges});
      if (mine === generation && (force || !busy)) draw(state);
    } catch (e) {
      say('The server does not answer (' + e.message + '); the values shown may be out of date.', true);
    }
  }
  refresh(true);
  setInterval(refresh, 400);
})();

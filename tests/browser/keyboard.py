"""The live dialog by keyboard alone, and what assistive technology reads of it: every page and
every sub-dialog reached with Tab, operated with Space, Enter and the arrows, closed with
Escape, and checked by axe-core (WCAG 2.1 AA) as it is shown. Run by live_page.py."""
import json

from selenium.common.exceptions import TimeoutException, WebDriverException
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

WAIT = 5
AXE_TAGS = ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa"]

# What the focused element is: its page, control (and radio), role, accessible name, state.
FOCUSED = """
const el = document.activeElement;
if (!el || el === document.body) return null;
const owner = el.closest('[data-control]'), section = el.closest('section.page');
function text(id) { const n = document.getElementById(id); return n ? n.textContent.trim() : ''; }
let name = el.getAttribute('aria-labelledby') ? el.getAttribute('aria-labelledby').split(' ').map(text).join(' ')
         : el.getAttribute('aria-label') || (el.labels && el.labels.length ? el.labels[0].textContent : '') || el.textContent;
return {page: section ? section.id.slice(5) : null, control: owner ? owner.dataset.control : null,
        id: el.id, tag: el.tagName, role: el.getAttribute('role') || el.type || '', name: name.trim(),
        checked: el.getAttribute('aria-checked'), value: el.getAttribute('aria-valuetext'),
        inDialog: !!el.closest('[role=dialog][aria-modal=true]'), text: el.textContent.trim()};
"""


class Keyboard:
    def __init__(self, driver, axe_source, shot):
        self.driver = driver
        self.axe_source = axe_source
        self.shot = shot
        self.checked = 0

    def until(self, what, check):
        def seen(_):
            try:
                return check()
            except WebDriverException:
                return False
        try:
            WebDriverWait(self.driver, WAIT, poll_frequency=0.05).until(seen)
        except TimeoutException:
            raise AssertionError(f"not seen within {WAIT} s: {what}; focus on {self.focused()}") from None

    def focused(self):
        return self.driver.execute_script(FOCUSED)

    def press(self, *keys):
        self.driver.switch_to.active_element.send_keys(*keys)

    def axe(self, where):
        """axe-core on what is shown: no violation of WCAG 2.1 A and AA."""
        if not self.driver.execute_script("return !!window.axe"):
            self.driver.execute_script(self.axe_source)
        found = self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "axe.run(document, {runOnly: {type: 'tag', values: %s}, resultTypes: ['violations']})"
            ".then(r => done(r.violations.map(v => ({id: v.id, help: v.help,"
            " nodes: v.nodes.slice(0, 5).map(n => n.target.join(' ') + ': ' + n.failureSummary)}))),"
            " e => done([{id: 'axe failed', help: String(e), nodes: []}]));" % json.dumps(AXE_TAGS))
        assert not found, f"axe-core on {where}:\n" + json.dumps(found, indent=1)
        self.checked += 1

    def page_tabs(self):
        return [e.get_attribute("id")[len("tab-"):] for e in self.driver.find_elements(By.CSS_SELECTOR, "input.tab")]

    def to_page_tabs(self):
        """Shift+Tab back to the page tabs (from the top of the document, Tab)."""
        if not self.focused():
            self.driver.find_element(By.TAG_NAME, "body").send_keys(Keys.TAB)
        for _ in range(400):
            f = self.focused()
            if f and f["tag"] == "INPUT" and f["id"].startswith("tab-"):
                return
            self.press(Keys.SHIFT, Keys.TAB)
        raise AssertionError(f"Shift+Tab does not reach the page tabs; focus on {self.focused()}")

    def walk(self, page):
        """Tab through a page from its tab: every stop named, and every control of the page reached."""
        stops = []
        for _ in range(400):
            self.press(Keys.TAB)
            f = self.focused()
            if not f or f["page"] != page:
                break
            assert f["role"], f"a tab stop without role: {f}"
            assert f["name"], f"a tab stop without accessible name: {f}"
            stops.append(f)
        reached = {s["control"] for s in stops}
        expected = set(self.driver.execute_script(
            "return Array.from(document.querySelectorAll('#page-' + arguments[0] + ' [data-control]'))"
            ".filter(e => e.getClientRects().length && !e.closest('.subdialog') && !e.closest('.hidden'))"
            ".map(e => e.dataset.control)", page))
        missing = expected - reached
        assert not missing, f"{page}: not reached by Tab: {sorted(missing)}"
        return stops

    def focus_control(self, page, control, radio=None):
        """Tab on from the page's tab until the control has the focus."""
        self.open_page(page)
        for _ in range(400):
            self.press(Keys.TAB)
            f = self.focused()
            if f and f["control"] == control:
                return f
            assert f and f["page"] == page, f"{page}.{control} not reached by Tab"
        raise AssertionError(f"{page}.{control} not reached")

    def open_page(self, page):
        """The page's tab, chosen with the arrows from the first tab."""
        self.to_page_tabs()
        tabs = self.page_tabs()
        current = self.focused()["id"][len("tab-"):]
        steps = (tabs.index(page) - tabs.index(current)) % len(tabs)
        for _ in range(steps):
            self.press(Keys.ARROW_RIGHT)
        self.until(f"the {page} tab chosen", lambda: self.focused()["id"] == "tab-" + page)
        self.until(f"page {page} shown", lambda: self.driver.find_element(By.ID, "page-" + page).is_displayed())

    def stays(self, page, control, what, check):
        """A change shown, the focus still on its control."""
        self.until(what, lambda: check(self.focused()) and self.focused()["control"] == control)

    def run(self):
        d = self.driver
        # Every page: reached by the arrows on the page tabs, every control by Tab, checked by axe.
        for page in self.page_tabs():
            self.open_page(page)
            stops = self.walk(page)
            self.axe(f"page {page}")
            print(f"keyboard: {page}: {len(stops)} tab stops, each named; axe-core: no violation")

        # A check box: Space toggles it; the focus stays on it and the next Tab goes on from there.
        f = self.focus_control("grid", "checkAllowDistortions")
        assert f["role"] == "checkbox" and f["checked"] == "false", f
        self.press(Keys.SPACE)
        self.stays("grid", "checkAllowDistortions", "the check on", lambda f: f["checked"] == "true")
        self.press(Keys.TAB)
        after = self.focused()
        assert after["page"] == "grid" and after["control"] != "checkAllowDistortions", after
        self.press(Keys.SHIFT, Keys.TAB)
        self.press(Keys.SPACE)
        self.stays("grid", "checkAllowDistortions", "the check off", lambda f: f["checked"] == "false")
        print("keyboard: Space toggles a check box, the focus stays and Tab goes on from it")

        # A spinner: the arrows step it; typing and Enter set it; Escape leaves the field as it was.
        f = self.focus_control("grid", "editorGridSpacing")
        assert f["role"] == "spinbutton" and f["name"] == "Primary spacing: H:", f
        start = f["value"]
        self.press(Keys.ARROW_UP)
        self.stays("grid", "editorGridSpacing", "a step up", lambda f: f["value"] != start)
        self.press(Keys.ARROW_DOWN)
        self.stays("grid", "editorGridSpacing", "a step down", lambda f: f["value"] == start)
        self.press("2")
        self.until("the field open", lambda: self.focused()["tag"] == "INPUT")
        self.press("5mm", Keys.ENTER)
        self.stays("grid", "editorGridSpacing", "25 mm typed", lambda f: f["value"] == "25 mm")
        self.press(Keys.ENTER)
        self.press(Keys.ESCAPE)
        self.stays("grid", "editorGridSpacing", "the field closed", lambda f: f["tag"] == "SPAN")
        print("keyboard: arrows step a spinner, typing and Enter set it, the focus stays on it")

        # A combo: the arrows pick the next line at once; Enter opens its lines, the arrows and
        # Enter pick one, Escape closes them.
        f = self.focus_control("grid", "cmbGridRange")
        assert f["role"] == "combobox" and f["name"] == "Scale range", f
        self.press(Keys.ARROW_DOWN)
        self.until("the second range", lambda: "Large" in d.find_element(By.CSS_SELECTOR, "#page-grid .note").text
                   and self.focused()["control"] == "cmbGridRange")
        self.press(Keys.ENTER)
        self.until("the lines shown", lambda: d.find_elements(By.CSS_SELECTOR, "#live-menu [role=option]"))
        self.axe("the scale range combo's lines")
        self.press(Keys.ESCAPE)
        self.until("the lines closed", lambda: not d.find_elements(By.ID, "live-menu"))
        self.press(Keys.ENTER)
        self.until("the lines shown", lambda: d.find_elements(By.CSS_SELECTOR, "#live-menu [role=option]"))
        self.press(Keys.ARROW_UP)
        self.press(Keys.ENTER)
        self.until("the first range", lambda: "Normal" in d.find_element(By.CSS_SELECTOR, "#page-grid .note").text
                   and self.focused()["control"] == "cmbGridRange")
        print("keyboard: a combo's line picked with the arrows, and from its lines with Enter")

        # The display page's colour combo: its lines above the scrolling panel, not clipped by it.
        self.focus_control("display", "cmbCappingColor")
        self.press(Keys.ENTER)
        self.until("the colours shown", lambda: d.find_elements(By.CSS_SELECTOR, "#live-menu [role=option]"))
        clipped = d.execute_script(
            "const m = document.getElementById('live-menu').getBoundingClientRect();"
            "const x = m.left + m.width / 2, y = m.bottom - 4;"
            "return !document.getElementById('live-menu').contains(document.elementFromPoint(x, y))"
            " || m.bottom > innerHeight || m.right > innerWidth;")
        assert not clipped, "the colour combo's lines are clipped"
        self.shot("display-colour-menu.png")
        self.press(Keys.ARROW_DOWN, Keys.ENTER)
        self.until("another colour", lambda: self.focused()["control"] == "cmbCappingColor"
                   and not d.find_elements(By.ID, "live-menu"))
        print("keyboard: the colour combo's lines shown whole and picked")

        # Radio buttons: the arrows choose the next.
        f = self.focus_control("administration", "frmSelectionOnCurrentAssembly")
        assert f["role"] == "radio", f
        first = f["text"]
        self.press(Keys.ARROW_DOWN)
        self.until("the next choice", lambda: self.focused()["checked"] == "true" and self.focused()["text"] != first)
        self.press(Keys.ARROW_UP)
        self.until("the first choice again", lambda: self.focused()["checked"] == "true" and self.focused()["text"] == first)
        print("keyboard: the arrows choose among radio buttons")

        # Every sub-dialog: Enter on its button opens it with the focus in it, Tab stays in it, axe
        # finds nothing, Escape closes it and gives the focus back to its button.
        openers = d.execute_script(
            "return Array.from(document.querySelectorAll('section.page a.push[href^=\"#dlg-\"]'))"
            ".map(a => [a.closest('section').id.slice(5), a.dataset.control])")
        assert openers, "no sub-dialog button"
        for page, control in openers:
            self.focus_control(page, control)
            self.press(Keys.ENTER)
            self.until(f"{page}.{control}'s dialog open with the focus", lambda: self.focused()["inDialog"])
            inside = set()
            for _ in range(60):
                f = self.focused()
                assert f["inDialog"], f"Tab left the open dialog of {control}: {f}"
                inside.add((f["control"], f["id"], f["text"]))
                self.press(Keys.TAB)
            self.axe(f"the dialog of {page}.{control}")
            self.shot(f"dialog-{page}-{control}.png")
            self.press(Keys.ESCAPE)
            self.until(f"{control}'s dialog closed, the focus on its button",
                       lambda: not self.focused()["inDialog"] and self.focused()["control"] == control)
            print(f"keyboard: the dialog of {page}.{control}: {len(inside)} stops, axe-core: no violation")

        # A check box in a sub-dialog: Space toggles it and the dialog stays open with the focus on it.
        self.focus_control("geometry", "cstTypesPushButton")
        self.press(Keys.ENTER)
        self.until("the dialog open", lambda: self.focused()["inDialog"])
        for _ in range(40):
            if self.focused()["role"] == "checkbox" and self.focused()["control"]:
                break
            self.press(Keys.TAB)
        f = self.focused()
        self.press(Keys.SPACE)
        self.until("the dialog's check toggled", lambda: self.focused()["control"] == f["control"]
                   and self.focused()["checked"] != f["checked"] and self.focused()["inDialog"])
        self.press(Keys.SPACE)
        self.until("toggled back", lambda: self.focused()["checked"] == f["checked"])
        self.press(Keys.ESCAPE)
        self.until("closed", lambda: not self.focused()["inDialog"])
        print("keyboard: a check box in a dialog toggled, the dialog open and the focus on it")

        # The legend table layout: its dialog in the page, with accept, cancel and reject.
        self.focus_control("annotation", "pushLegendTableLayout")
        self.press(Keys.ENTER)
        self.until("the legend table layout dialog", lambda: self.focused()["inDialog"] and self.focused()["tag"] == "BUTTON")
        buttons = [b.text for b in d.find_elements(By.CSS_SELECTOR, ".live-modal button")]
        assert buttons == ["Accept", "Cancel", "Reject"], buttons
        self.axe("the legend table layout dialog")
        self.shot("annotation-legend-dialog.png")
        self.press(Keys.ESCAPE)
        self.until("closed, the focus on its button", lambda: not self.focused()["inDialog"]
                   and self.focused()["control"] == "pushLegendTableLayout")
        self.press(Keys.ENTER)
        self.until("open again", lambda: self.focused()["inDialog"])
        self.press(Keys.TAB, Keys.TAB)
        assert self.focused()["text"] == "Reject", self.focused()
        self.press(Keys.ENTER)
        self.until("rejected, said beside the button", lambda: "rejected and closed" in
                   d.find_element(By.CSS_SELECTOR, ".live-bubble").text)
        assert self.focused()["control"] == "pushLegendTableLayout"
        print("keyboard: the legend table layout dialog opened in the page and rejected")
        print(f"axe-core: {self.checked} views, no violation at WCAG 2.1 AA")

#!/usr/bin/python3
# Reads the real program the way a screen reader does: through the AT-SPI
# accessibility bus, under Xvfb and openbox, on a private D-Bus session bus.
# For every input of each window reached with the keyboard (the login, the main
# window, the individual, user and breeder editors and their lists, the report
# settings, the web page appearance, the database settings, the About box and
# the output dialog of a chart) it checks the role, the name, the value and, for
# lists, the entries; a labelled control is named by its label's caption and a
# button's name contains its caption. Each window is left without storing.
#
# usage: accessibility_test.py KALVENOR KALVENOR_SETUP SOURCE_DIR
# Debian's python3 on purpose: pyatspi comes from the python3-pyatspi package.
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

STEP_SECONDS = 20  # each wait; the whole run stays well within the CTest timeout

failures = []


def fail(message):
    print("FAIL: " + message, flush=True)
    failures.append(message)


def check(condition, message):
    if not condition:
        fail(message)
    return condition


def wait_for(what, probe, seconds=STEP_SECONDS):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        result = probe()
        if result:
            return result
        time.sleep(0.1)
    raise TimeoutError(what)


class Run:
    """The display, the window manager, the database server and the program."""

    def __init__(self, kalvenor, setup, source_dir):
        self.kalvenor = kalvenor
        self.setup = setup
        self.source_dir = source_dir
        # Short, because the server's socket path is limited to about 100 bytes.
        self.work = tempfile.mkdtemp(prefix="kxa.", dir="/tmp")
        self.processes = []
        self.app = None
        self.db_started = False

    def start(self, args, **kwargs):
        p = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **kwargs)
        self.processes.append(p)
        return p

    def close(self):
        # Everything is ended by its own id, the program first.
        for p in reversed(self.processes):
            if p.poll() is None:
                p.kill()
                p.wait()
        if self.db_started:
            subprocess.run([os.path.join(self.source_dir, "scripts/db-stop"),
                            os.path.join(self.work, "db")],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shutil.rmtree(self.work, ignore_errors=True)

    def display(self):
        read_end, write_end = os.pipe()
        self.start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                    "-nolisten", "tcp", "-noreset"], pass_fds=(write_end,))
        os.close(write_end)
        with os.fdopen(read_end) as f:
            number = f.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        os.environ["DISPLAY"] = ":" + number
        os.environ.pop("WAYLAND_DISPLAY", None)
        os.environ.pop("QT_QPA_PLATFORM", None)  # the program draws on the X server
        runtime = os.path.join(self.work, "runtime")
        os.mkdir(runtime, 0o700)
        os.environ["XDG_RUNTIME_DIR"] = runtime
        self.start(["openbox", "--sm-disable"])
        wait_for("openbox", lambda: subprocess.run(
            ["wmctrl", "-m"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0)

    def database(self):
        # The server gets its own temporary folder: it deletes "#sql*" files there.
        tmp = os.path.join(self.work, "tmp")
        os.mkdir(tmp)
        self.db_started = True
        subprocess.run([os.path.join(self.source_dir, "scripts/db-start"),
                        os.path.join(self.work, "db")],
                       env=dict(os.environ, TMPDIR=tmp), check=True, timeout=120,
                       stdout=subprocess.DEVNULL)
        self.config = os.path.join(self.work, "config")
        data = os.path.join(self.work, "data")
        os.mkdir(self.config)
        os.mkdir(data)
        with open(os.path.join(self.work, "db/port")) as f:
            self.port = port = f.read().strip()
        subprocess.run([self.setup, "--socket", os.path.join(self.work, "db/sock"),
                        "--port", port, "--data", data],
                       env=dict(os.environ, XDG_CONFIG_HOME=self.config, QT_QPA_PLATFORM="offscreen"),
                       check=True, timeout=120, stdout=subprocess.DEVNULL)
        with open(os.path.join(data, "first-user.txt"), encoding="utf-8") as f:
            lines = dict(line.rstrip("\n").split(": ", 1) for line in f if ": " in line)
        self.user = lines["Meno"]
        self.password = lines["Heslo"]
        # One individual, so that a chart can be asked for.
        self.sql("insert into kalvenor(cislo,meno,rasa,farba,pohlavie,akt) "
                 "values('A11Y-1','Ada','Rex','biela',1,1)")

    def sql(self, query):
        out = subprocess.run(["mariadb", "--no-defaults", "-S", os.path.join(self.work, "db/sock"),
                              "-N", "-B", "-r", "kalvenor", "-e", query],
                             check=True, timeout=30, capture_output=True, text=True).stdout
        return out.splitlines()

    def program(self):
        env = dict(os.environ, XDG_CONFIG_HOME=self.config, QT_ACCESSIBILITY="1",
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        self.log = open(os.path.join(self.work, "app.log"), "w")
        self.app = subprocess.Popen([self.kalvenor], env=env, stdout=self.log,
                                    stderr=subprocess.STDOUT)
        self.processes.append(self.app)


# --- X windows, for the keyboard --------------------------------------------------

def x_window(title):
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % title],
                         capture_output=True, text=True).stdout.split()
    return out[0] if out else None


def focus_x(title):
    w = wait_for("the X window " + title, lambda: x_window(title))
    subprocess.run(["xdotool", "windowactivate", "--sync", w], capture_output=True)
    subprocess.run(["xdotool", "windowfocus", "--sync", w], capture_output=True)


def keys(*names):
    subprocess.run(["xdotool", "key", "--clearmodifiers", *names], check=True, timeout=10)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "15", "--", text], check=True, timeout=30)


# --- the accessibility tree ------------------------------------------------------

def main(run):
    import pyatspi  # after DISPLAY and the session bus are set


    def application():
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == run.app.pid:
                return app
        if run.app.poll() is not None:
            raise RuntimeError("the program ended early with exit status %d" % run.app.returncode)
        return None

    def window(title):
        def probe():
            app = application()
            for w in app or []:
                if w is not None and w.name == title and w.getState().contains(pyatspi.STATE_SHOWING):
                    return w
            return None
        return wait_for('the window "%s" on the bus' % title, probe)

    # A window opened from the main window's menu by keys. On a busy machine
    # a key can come before the menu is up and be lost: the menu is closed
    # and the keys sent again.
    def from_menu(menu, item, title):
        for attempt in range(3):
            focus_x("Kalvenor")
            keys(menu)
            if item:
                keys(item)
            try:
                wait_for("the X window " + title, lambda: x_window(title), seconds=8)
                return window(title)
            except TimeoutError:
                if attempt == 2:
                    raise
                keys("Escape")
                time.sleep(0.5)

    # Lists and tables are not walked into: their rows are checked where they matter.
    def walk(acc):
        for child in acc:
            if child is None:
                continue
            yield child
            if child.getRole() not in (pyatspi.ROLE_LIST, pyatspi.ROLE_TABLE,
                                       pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_COMBO_BOX):
                yield from walk(child)

    def controls(win, role):
        return [a for a in walk(win) if a.getRole() == role]

    def named(win, role, name):
        found = [a for a in controls(win, role) if a.name == name]
        check(len(found) == 1, '%s: one %s named "%s" (found %d; names: %s)' % (
            win.name, role, name, len(found), [a.name for a in controls(win, role)]))
        return found[0] if found else None

    def text_of(acc):
        t = acc.queryText()
        return t.getText(0, t.characterCount)

    def entries(combo, report=True):
        lists = [c for c in combo if c is not None and c.getRole() == pyatspi.ROLE_LIST]
        if len(lists) != 1:
            if report:
                fail('"%s": its entries as one list child' % combo.name)
            return [], []
        items = [c for c in lists[0] if c is not None]
        return [i.name for i in items], [i.name for i in items
                                         if i.getState().contains(pyatspi.STATE_SELECTED)]

    def check_combo(win, name, editable, expected_entries, expected_value):
        combo = named(win, pyatspi.ROLE_COMBO_BOX, name)
        if combo is None:
            return None
        where = '%s, "%s"' % (win.name, name)
        got, selected = entries(combo)
        check(got == expected_entries, "%s: entries %s, expected %s" % (where, got, expected_entries))
        if editable:
            fields = [c for c in combo if c is not None and c.getRole() == pyatspi.ROLE_TEXT]
            if check(len(fields) == 1, "%s: one text child" % where):
                value = text_of(fields[0])
                check(value == expected_value,
                      '%s: text "%s", expected "%s"' % (where, value, expected_value))
            # The editable list itself reads as its text too.
            try:
                value = text_of(combo)
                check(value == expected_value, '%s: its own text "%s", expected "%s"' % (
                    where, value, expected_value))
            except NotImplementedError:
                fail("%s: no Text interface" % where)
        else:
            value = selected[0] if selected else ""
            check(len(selected) <= 1 and value == expected_value,
                  '%s: selected %s, expected "%s"' % (where, selected, expected_value))
        return combo

    def check_field(win, role, name, expected_value):
        field = named(win, role, name)
        if field is not None:
            value = text_of(field)
            check(value == expected_value, '%s, "%s": text "%s", expected "%s"' % (
                win.name, name, value, expected_value))
        return field

    # Every input is named, and every list tells its entries.
    inputs = (pyatspi.ROLE_TEXT, pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_COMBO_BOX,
              pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_PUSH_BUTTON,
              pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_PAGE_TAB)

    def check_all_named(win):
        for a in walk(win):
            role = a.getRole()
            if role in inputs:
                check(a.name.strip(), "%s: a %s without a name" % (win.name, a.getRoleName()))
            if role == pyatspi.ROLE_COMBO_BOX:
                entries(a)

    def check_states(win, role, states):
        for name, checked in states:
            a = named(win, role, name)
            if a is not None:
                got = a.getState().contains(pyatspi.STATE_CHECKED)
                check(got == checked, '%s, "%s": %s, expected %s' % (
                    win.name, name, "checked" if got else "unchecked",
                    "checked" if checked else "unchecked"))

    def check_buttons(win, captions):
        names = [b.name for b in controls(win, pyatspi.ROLE_PUSH_BUTTON)]
        for caption in captions:
            check(any(caption in n for n in names),
                  '%s: a button named with its caption "%s" (names: %s)' % (win.name, caption, names))

    def check_labels(win):
        # A labelled control is named by its label's caption, in every window.
        for a in walk(win):
            if a.getRole() != pyatspi.ROLE_LABEL:
                continue
            for rel in a.getRelationSet():
                if rel.getRelationType() != pyatspi.RELATION_LABEL_FOR:
                    continue
                for i in range(rel.getNTargets()):
                    target = rel.getTarget(i)
                    check(target.name == a.name, '%s: the %s labelled "%s" is named "%s"' % (
                        win.name, target.getRoleName(), a.name, target.name))

    def dump(win):
        # What a screen reader meets, printed so that a failure can be read.
        for a in walk(win):
            role = a.getRole()
            if role not in inputs:
                continue
            value = ""
            if role == pyatspi.ROLE_COMBO_BOX:
                got, selected = entries(a, report=False)
                value = "selected %s of %d" % (selected, len(got))
            elif role == pyatspi.ROLE_SPIN_BUTTON:
                value = a.queryValue().currentValue
            elif role in (pyatspi.ROLE_TEXT, pyatspi.ROLE_PASSWORD_TEXT):
                value = repr(text_of(a))
            elif a.getState().contains(pyatspi.STATE_CHECKED):
                value = "checked"
            print("  %s %r %s" % (a.getRoleName(), a.name, value), flush=True)

    def check_window(win, buttons):
        dump(win)
        check_buttons(win, buttons)
        check_all_named(win)
        check_labels(win)

    def close_x(title, key="Escape"):
        focus_x(title)
        keys(key)
        wait_for('"%s" to close' % title, lambda: x_window(title) is None)

    def press(win, name):
        button = named(win, pyatspi.ROLE_PUSH_BUTTON, name)
        action = button.queryAction()
        for i in range(action.nActions):
            if action.getName(i) == "Press":
                action.doAction(i)
                return
        raise RuntimeError('"%s" has no Press action' % name)

    # What the program announces; the program learns of the listener through the bus.
    heard = []

    def listen(event):
        source = event.source
        heard.append((event.type, source.getRole(), source.name))

    from gi.repository import GLib
    context = GLib.MainContext.default()

    def pump():
        while context.iteration(False):
            pass

    # The events a screen reader follows for a change of a control's value.
    changes = ("object:selection-changed", "object:property-change:accessible-name",
               "object:property-change:accessible-value", "object:value-changed")
    pyatspi.Registry.registerEventListener(listen, *changes)

    # Entries as the database holds them, in the program's order.
    breeders = run.sql("select coalesce(Concat(nazov,', ',adresa),'') from chovatelia where id_chovatel > 0")
    colours = run.sql("select farba from kalvenor group by farba order by farba")
    fathers = run.sql("select cislo from kalvenor where akt = 1 and pohlavie = 0 order by cislo")
    mothers = run.sql("select cislo from kalvenor where akt = 1 and pohlavie = 1 order by cislo")
    any_breeder = ["*** Bez rozdielu", "*** Neudaný chovateľ"]
    user_breeder = run.sql("select case p.id_chovatel when -2 then '%s' when -1 then '%s' else "
                           "(select coalesce(Concat(nazov,', ',adresa),'') from chovatelia c where "
                           "c.id_chovatel = p.id_chovatel) end from pristup p where p.meno = '%s'"
                           % (any_breeder[0], any_breeder[1], run.user))
    print("%d breeders, %d colours, %d fathers, %d mothers" % (
        len(breeders), len(colours), len(fathers), len(mothers)), flush=True)

    # The colour boxes' entries: a colour of one's own first, then the named ones.
    colour_entries = ["Vlastná...",
        "Čierna", "Gaštanová", "Zelená", "Olivová", "Tmavomodrá", "Purpurová", "Modrozelená",
        "Sivá", "Strieborná", "Červená", "Limetková", "Žltá", "Modrá", "Fuchsiová", "Azúrová",
        "Biela", "Mätová", "Nebeská modrá", "Krémová", "Stredne sivá", "Posuvník",
        "Pracovná plocha", "Aktívny titulok", "Neaktívny titulok", "Ponuka", "Okno", "Rám okna",
        "Text ponuky", "Text okna", "Text titulku", "Aktívny okraj", "Neaktívny okraj",
        "Plocha aplikácie", "Zvýraznenie", "Zvýraznený text", "Tlačidlo", "Tieň tlačidla",
        "Sivý text", "Text tlačidla", "Text neaktívneho titulku", "Svetlá hrana tlačidla",
        "Tmavý tieň 3D", "Svetlá 3D", "Text tipu", "Pozadie tipu", "Odkaz",
        "Prechod aktívneho titulku", "Prechod neaktívneho titulku", "Zvýraznenie ponuky",
        "Lišta ponuky"]

    def printers():
        # The printers the system knows; none where no print server answers.
        try:
            out = subprocess.run(["lpstat", "-e"], capture_output=True, text=True, timeout=10)
        except (OSError, subprocess.TimeoutExpired):
            return []
        return out.stdout.split() if out.returncode == 0 else []

    print("--- login", flush=True)
    login = window("Prihlásenie")
    check_field(login, pyatspi.ROLE_TEXT, "Meno", "")
    password = check_field(login, pyatspi.ROLE_PASSWORD_TEXT, "Heslo", "")
    check_buttons(login, ["OK"])
    check_all_named(login)
    focus_x("Prihlásenie")
    type_text(run.user)
    check_field(login, pyatspi.ROLE_TEXT, "Meno", run.user)
    keys("Return")
    type_text(run.password)
    if password is not None:
        shown = text_of(password)
        check(run.password not in shown, '"Heslo" does not tell the password')
    keys("Return")

    print("--- main window", flush=True)
    main_window = window("Kalvenor")
    focus_x("Kalvenor")  # the list and the breeders load at the first activation
    try:
        wait_for("the breeders in the main window", lambda: [
            c for c in controls(main_window, pyatspi.ROLE_COMBO_BOX) if c.name == "Chovateľ" and
            len(entries(c, report=False)[0]) == len(any_breeder) + len(breeders)])
    except TimeoutError:
        pass  # what is there is checked below
    check_combo(main_window, "Chovateľ", False, any_breeder + breeders,
                user_breeder[0] if user_breeder else "")
    check_buttons(main_window, ["Hľadaj - Číslo", "Nový", "Upraviť", "Foto", "Zmazať",
                                "Náhľad kalvenora", "Tlačiť zoznam"])
    check_states(main_window, pyatspi.ROLE_RADIO_BUTTON,
                 [("Aktívni", True), ("Neaktívni", False), ("Všetky", False)])
    check_all_named(main_window)
    check(not [b for b in controls(main_window, pyatspi.ROLE_PUSH_BUTTON) if b.name == "Hľadať"],
          'the quick search is not named "Hľadať" apart from its caption')

    print("--- individual editor", flush=True)
    press(main_window, "Nový")
    editor = window("Jedinec")
    check_field(editor, pyatspi.ROLE_TEXT, "Číslo", "")
    check_field(editor, pyatspi.ROLE_TEXT, "Meno", "")
    check_field(editor, pyatspi.ROLE_TEXT, "Rasa", "")
    check_combo(editor, "Farba", True, colours, "")
    check_combo(editor, "Otec", True, fathers, "")
    check_combo(editor, "Matka", True, mothers, "")
    chovatel = check_combo(editor, "Chovateľ", False, breeders, "")
    check_buttons(editor, ["Použiť", "Zrušiť"])
    check_states(editor, pyatspi.ROLE_RADIO_BUTTON, [("Samec", False), ("Samica", False)])
    check_states(editor, pyatspi.ROLE_CHECK_BOX, [
        ("Zobrazovať na WEB stránke", True), ("žijúci jedinec", True), ("aktívny jedinec", True),
        ("Hromadné vkladanie", False)])
    check_all_named(editor)

    # What is typed into an editable list is read back through its Text interface.
    farba = named(editor, pyatspi.ROLE_COMBO_BOX, "Farba")
    if farba is not None:
        farba.queryComponent().grabFocus()
        type_text("seda")  # xdotool sometimes drops keys outside the keymap
        field = [c for c in farba if c is not None and c.getRole() == pyatspi.ROLE_TEXT]
        try:  # the last key may still be on its way
            wait_for("the typed colour", lambda: field and text_of(field[0]) == "seda")
        except TimeoutError:
            pass  # reported below
        check_combo(editor, "Farba", True, colours, "seda")

    # A new entry is announced on the bus and then read as the selected one.
    if chovatel is not None and breeders:
        del heard[:]
        chovatel.queryComponent().grabFocus()
        keys("Down")
        try:
            wait_for("the change of entry", lambda: pump() or any(
                kind in changes and source == "Chovateľ" and role == pyatspi.ROLE_COMBO_BOX
                for kind, role, source in heard))
        except TimeoutError:
            fail('"Chovateľ": the change of entry was not announced (heard: %s)' % heard)
        print("  announced: %s" % [(t, s) for t, _, s in heard])
        check_combo(editor, "Chovateľ", False, breeders, breeders[0])

    press(editor, "Zrušiť")
    wait_for("the editor to close", lambda: x_window("Jedinec") is None)

    print("--- user editor", flush=True)
    users = from_menu("alt+s", "u", "Užívatelia")
    press(users, "Nový")
    user_editor = window("Užívateľ")
    check_field(user_editor, pyatspi.ROLE_TEXT, "Meno užívateľa", "")
    check_field(user_editor, pyatspi.ROLE_TEXT, "Prihlasovacie meno", "")
    check_field(user_editor, pyatspi.ROLE_PASSWORD_TEXT, "Heslo", "")
    check_combo(user_editor, "Chovateľ", False, breeders, "")
    check_buttons(user_editor, ["Použiť", "Zrušiť"])
    check_states(user_editor, pyatspi.ROLE_CHECK_BOX, [
        ("Aktívny", False), ("Správa užívateľov", False), ("Spracovanie údajov", False),
        ("Tlač", False), ("Číselníky", False), ("Nastavenia", False)])
    check_all_named(user_editor)
    press(user_editor, "Zrušiť")
    wait_for("the user editor to close", lambda: x_window("Užívateľ") is None)
    check_buttons(users, ["Nový", "Upraviť", "Odstrániť", "História"])
    check_all_named(users)
    focus_x("Užívatelia")
    keys("Escape")
    wait_for("the users to close", lambda: x_window("Užívatelia") is None)

    print("--- breeders", flush=True)
    breeder_list = from_menu("alt+s", "c", "Chovatelia")
    press(breeder_list, "Nový")
    breeder = window("Chovateľ")
    check_field(breeder, pyatspi.ROLE_TEXT, "Názov", "")
    check_field(breeder, pyatspi.ROLE_TEXT, "Adresa", "")
    check_field(breeder, pyatspi.ROLE_TEXT, "adresa1", "")  # the address's second line
    check_field(breeder, pyatspi.ROLE_TEXT, "Popis", "")
    check_window(breeder, ["Použiť", "Zrušiť"])
    press(breeder, "Zrušiť")
    wait_for("the breeder editor to close", lambda: x_window("Chovateľ") is None)
    check_window(breeder_list, ["Nový", "Upraviť", "Odstrániť"])
    rows = [t.queryTable().nRows for t in controls(breeder_list, pyatspi.ROLE_TABLE)]
    check(rows == [len(breeders)], "Chovatelia: one list of %d breeders (rows: %s)" % (
        len(breeders), rows))
    close_x("Chovatelia")
    check(run.sql("select count(*) from chovatelia where id_chovatel > 0") == [str(len(breeders))],
          "no breeder was stored")

    print("--- report settings", flush=True)
    reports = from_menu("alt+n", "z", "Zostavy")
    check_states(reports, pyatspi.ROLE_CHECK_BOX, [
        ("Tlačiť popis chovateľa", False), ("Tlačiť popisy jedincov", False)])
    check_states(reports, pyatspi.ROLE_RADIO_BUTTON, [
        ("Rasa", True), ("Rasa - chovateľ", False), ("Chovateľ - rasa", False), ("Chovateľ", False)])
    for name, colour in (("Číslo", "Čierna"), ("Meno", "Modrá"), ("Rasa", "Purpurová"),
                         ("Farba", "Modrá"), ("Popis", "Čierna")):
        check_combo(reports, name, False, colour_entries, colour)
    check_window(reports, ["Použiť", "Zrušiť"])
    close_x("Zostavy")

    print("--- web page appearance", flush=True)
    web = from_menu("alt+n", "w", "webdesign")
    check_combo(web, "Kódovanie", False, ["ISO-8859-1", "ISO-8859-2", "UTF-8", "WINDWOS-1250"], "")
    check_field(web, pyatspi.ROLE_TEXT, "Nadpis", "")
    for name in ("Farba pozadia", "Farba písma", "Farba odkazu", "Farba aktívneho odkazu",
                 "Farba navštíveného odkazu"):
        check_combo(web, name, False, colour_entries, "Čierna")
    check_combo(web, "ComboBox2", True, [
        "Arial", "Century", "Courier New", "Geneva", "Helvetica", "monospace", "MS Sans Serif",
        "Roman", "San serif", "Tahoma", "Times New Roman", "Verdana"], "")
    check_window(web, [])
    close_x("webdesign", "alt+F4")

    print("--- database settings", flush=True)
    database = from_menu("alt+n", "d", "Databáza")
    check_field(database, pyatspi.ROLE_TEXT, "Server", "127.0.0.1:" + run.port)
    check_field(database, pyatspi.ROLE_TEXT, "Databáza", "kalvenor")
    check_field(database, pyatspi.ROLE_TEXT, "Meno", "kalvenor")
    check_field(database, pyatspi.ROLE_PASSWORD_TEXT, "Heslo", "")
    check_states(database, pyatspi.ROLE_CHECK_BOX, [("Prekladať kódovú stránku", False)])
    check_window(database, ["Použiť", "Zrušiť"])
    close_x("Databáza")

    print("--- about", flush=True)
    about = from_menu("alt+o", None, "AboutBox")
    check_window(about, ["OK"])
    close_x("AboutBox")

    print("--- chart output", flush=True)
    focus_x("Kalvenor")
    tables = controls(main_window, pyatspi.ROLE_TABLE)
    if check(len(tables) == 1, "the main window: one list"):
        tables[0].queryComponent().grabFocus()
        keys("Down")  # the first row
    chart = named(main_window, pyatspi.ROLE_PUSH_BUTTON, "Tlačiť kalvenor")
    if chart is None:
        raise RuntimeError('the main window has no "Tlačiť kalvenor"')
    wait_for("a chosen row", lambda: chart.getState().contains(pyatspi.STATE_ENABLED))
    press(main_window, "Tlačiť kalvenor")
    output = window("Tlač")
    check_states(output, pyatspi.ROLE_RADIO_BUTTON, [
        ("Náhľad", True), ("Tlačiareň", False), ("Súbor PDF (Acrobat reader dokument)", False),
        ("Súbor HTML (webová stránka)", False), ("Súbor RTF", False)])
    check_combo(output, "Tlačiareň", False, printers(), "")
    copies = named(output, pyatspi.ROLE_SPIN_BUTTON, "Počet kopií")
    if copies is not None:
        check(copies.queryValue().currentValue == 1, 'Tlač, "Počet kopií": %s, expected 1' %
              copies.queryValue().currentValue)
    check_field(output, pyatspi.ROLE_TEXT, "Počet kopií", "1")
    check_window(output, ["OK", "Zrušiť"])
    close_x("Tlač")

    print("--- exit", flush=True)
    focus_x("Kalvenor")
    keys("alt+k")
    try:
        status = run.app.wait(STEP_SECONDS)
    except subprocess.TimeoutExpired:
        raise TimeoutError("the program to end after \"Koniec\"")
    check(status == 0, "the program ended with exit status %d" % status)


def entry():
    if len(sys.argv) != 4:
        print("usage: accessibility_test.py KALVENOR KALVENOR_SETUP SOURCE_DIR", file=sys.stderr)
        return 2
    if os.environ.get("KALVENOR_A11Y_SESSION") != str(os.getpid()):
        # A private session bus: the accessibility bus is started on it on demand.
        env = dict(os.environ, KALVENOR_A11Y_SESSION="")
        p = subprocess.Popen(["dbus-run-session", "--", "/bin/sh", "-c",
                              'export KALVENOR_A11Y_SESSION=$$; exec "$0" "$@"', sys.executable,
                              os.path.abspath(__file__), *sys.argv[1:]], env=env)
        try:
            return p.wait(240)
        except subprocess.TimeoutExpired:
            p.kill()
            print("FAIL: the test did not end within 240 s")
            return 1
    for tool in ("Xvfb", "openbox", "xdotool", "wmctrl", "mariadb"):
        if shutil.which(tool) is None:
            print("FAIL: %s is missing (scripts/deps installs it)" % tool)
            return 1
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    run = Run(*sys.argv[1:])
    try:
        run.display()
        run.database()
        run.program()
        main(run)
    except (TimeoutError, RuntimeError, subprocess.SubprocessError) as e:
        fail("gave up waiting for %s" % e if isinstance(e, TimeoutError) else str(e))
    finally:
        if failures and run.app is not None:
            run.log.flush()
            with open(os.path.join(run.work, "app.log"), errors="replace") as f:
                for line in f:
                    print("  program: " + line.rstrip())
        run.close()
    if failures:
        return 1
    print("every input reads right on the accessibility bus")
    return 0


if __name__ == "__main__":
    sys.exit(entry())

#!/usr/bin/python3
# The installed program from the package: the .deb is extracted into a
# throwaway folder (as an installation anywhere), and the program there is
# started under Xvfb and openbox against a private database server. It logs in,
# prints a pedigree chart to a PDF file with the report definitions the package
# installed (found in ../share/kalvenor relative to the program: nothing lies
# next to it), and ends through "Koniec" with exit status 0. The controls are
# reached through the accessibility bus, as in accessibility_test.py.
#
# usage: run_test.py PACKAGE_DIR KALVENOR_SETUP SOURCE_DIR
import glob
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "app"))
import accessibility_test as a11y  # noqa: E402  (Run, waits, keys)

from accessibility_test import fail, check, wait_for, focus_x, keys, type_text  # noqa: E402


def main(run, pdf):
    import pyatspi

    def application():
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == run.app.pid:
                return app
        if run.app.poll() is not None:
            raise RuntimeError("the program ended early with exit status %d" % run.app.returncode)
        return None

    def window(title):
        def probe():
            for w in application() or []:
                if w is not None and w.name == title and w.getState().contains(pyatspi.STATE_SHOWING):
                    return w
            return None
        return wait_for('the window "%s"' % title, probe)

    def walk(acc):
        for child in acc:
            if child is None:
                continue
            yield child
            if child.getRole() not in (pyatspi.ROLE_LIST, pyatspi.ROLE_TABLE, pyatspi.ROLE_COMBO_BOX):
                yield from walk(child)

    def control(win, role, name):
        found = [a for a in walk(win) if a.getRole() == role and a.name == name]
        if len(found) != 1:
            raise RuntimeError('%s: one %s named "%s" (found %d)' % (win.name, role, name, len(found)))
        return found[0]

    def act(acc, *names):
        action = acc.queryAction()
        for i in range(action.nActions):
            if action.getName(i) in names:
                action.doAction(i)
                return
        raise RuntimeError('"%s" has none of the actions %s' % (acc.name, names))

    print("--- login", flush=True)
    window("Prihlásenie")
    focus_x("Prihlásenie")
    type_text(run.user)
    keys("Return")
    type_text(run.password)
    keys("Return")

    print("--- the chart of the first individual to a PDF file", flush=True)
    main_window = window("Kalvenor")
    focus_x("Kalvenor")  # the list loads at the first activation
    tables = [a for a in walk(main_window) if a.getRole() == pyatspi.ROLE_TABLE]
    if not check(len(tables) == 1, "the main window: one list"):
        return
    tables[0].queryComponent().grabFocus()
    keys("Down")  # the first row
    chart = control(main_window, pyatspi.ROLE_PUSH_BUTTON, "Tlačiť kalvenor")
    wait_for("a chosen row", lambda: chart.getState().contains(pyatspi.STATE_ENABLED))
    act(chart, "Press")
    output = window("Tlač")
    act(control(output, pyatspi.ROLE_RADIO_BUTTON, "Súbor PDF (Acrobat reader dokument)"),
        "Press", "Toggle")
    act(control(output, pyatspi.ROLE_PUSH_BUTTON, "OK"), "Press")
    window("Uložiť ako")
    focus_x("Uložiť ako")
    type_text(pdf)  # the file name field has the focus
    keys("Return")
    wait_for("the PDF file", lambda: os.path.exists(pdf) and os.path.getsize(pdf) > 0, 60)
    # Written once it is complete: the text reads back.
    text = wait_for("the chart's text", lambda: subprocess.run(
        ["pdftotext", "-layout", pdf, "-"], capture_output=True, text=True).stdout)
    check("RODOKMEŇ" in text, "the chart's title from the installed kalvenor.rav: %r" % text[:400])
    # The individual of the list's first row, as the database holds it.
    found = re.search(r"Číslo\s+(\S+)\s+Meno\s+(\S+)", text)
    if check(found, "the individual's number and name in the chart: %r" % text[:400]):
        cislo, meno = found.groups()
        rows = run.sql("select count(*) from kalvenor where cislo = '%s' and meno like '%s%%'"
                       % (cislo.replace("'", "''"), meno.replace("'", "''")))
        check(rows == ["1"], "the chart's individual %s %s is in the register" % (cislo, meno))

    print("--- exit", flush=True)
    focus_x("Kalvenor")
    keys("alt+k")
    try:
        status = run.app.wait(a11y.STEP_SECONDS)
    except subprocess.TimeoutExpired:
        raise TimeoutError("the program to end after \"Koniec\"")
    check(status == 0, "the program ended with exit status %d" % status)


def entry():
    if len(sys.argv) != 4:
        print("usage: run_test.py PACKAGE_DIR KALVENOR_SETUP SOURCE_DIR", file=sys.stderr)
        return 2
    if os.environ.get("KALVENOR_A11Y_SESSION") != str(os.getpid()):
        # A private session bus, on which the accessibility bus starts.
        env = dict(os.environ, KALVENOR_A11Y_SESSION="")
        p = subprocess.Popen(["dbus-run-session", "--", "/bin/sh", "-c",
                              'export KALVENOR_A11Y_SESSION=$$; exec "$0" "$@"', sys.executable,
                              os.path.abspath(__file__), *sys.argv[1:]], env=env)
        try:
            return p.wait(200)
        except subprocess.TimeoutExpired:
            p.kill()
            print("FAIL: the test did not end within 200 s")
            return 1
    package_dir, setup, source_dir = sys.argv[1:]
    debs = glob.glob(os.path.join(package_dir, "kalvenor_*.deb"))
    if len(debs) != 1:
        print("FAIL: one package in %s, found %s" % (package_dir, debs))
        return 1
    for tool in ("Xvfb", "openbox", "xdotool", "wmctrl", "mariadb", "dpkg-deb", "pdftotext"):
        if shutil.which(tool) is None:
            print("FAIL: %s is missing (scripts/deps installs it)" % tool)
            return 1
    run = a11y.Run(None, setup, source_dir)
    try:
        root = os.path.join(run.work, "root")
        subprocess.run(["dpkg-deb", "-x", debs[0], root], check=True, timeout=60)
        run.kalvenor = os.path.join(root, "usr/bin/kalvenor")
        bin_dir = os.path.dirname(run.kalvenor)
        check(not glob.glob(os.path.join(bin_dir, "*.rav")), "no report definition next to the program")
        for name in ("kalvenor.rav", "kalvenor1.rav", "schema.sql", "account.sql"):
            check(os.path.isfile(os.path.join(root, "usr/share/kalvenor", name)),
                  "usr/share/kalvenor/%s in the package" % name)
        run.display()
        run.database()
        run.program()
        main(run, os.path.join(run.work, "chart.pdf"))
    except (TimeoutError, RuntimeError, subprocess.SubprocessError) as e:
        fail("gave up waiting for %s" % e if isinstance(e, TimeoutError) else str(e))
    finally:
        if a11y.failures and run.app is not None:
            run.log.flush()
            with open(os.path.join(run.work, "app.log"), errors="replace") as f:
                for line in f:
                    print("  program: " + line.rstrip())
        run.close()
    if a11y.failures:
        return 1
    print("the installed program logged in, printed the chart to PDF and ended with status 0")
    return 0


if __name__ == "__main__":
    sys.exit(entry())

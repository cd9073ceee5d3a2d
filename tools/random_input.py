#!/usr/bin/env python3
"""Random input for the real reader while it loads books from a slow share.

Usage: xvfb-run -a -s "-screen 0 1280x800x24" python3 tools/random_input.py BUILD_DIR MINUTES SEED OUT_DIR

BUILD_DIR is best a sanitizer build (-DLECTREL_SANITIZE=ON -DLECTREL_TESTS=ON) with the targets
lectrel_slow_share, lectrel_prepare_home and gen_sample_pdf built.

Every run starts the reader (BUILD_DIR/lectrel_slow_share, reads of the share delayed) in a fresh
HOME on one of the books, then sends seeded keys, clicks, double clicks, drags, wheel turns,
resizes, window closes and signals, mostly while a load runs, until the reader ends or the run's
time is up (then SIGTERM). A run is a finding when the reader crashes or is ended by a signal,
does not end within 5 s of a close or a signal, leaves a sanitizer report, a temporary, a converted
text without its record or a record without its text. Needs DISPLAY (an X server) and xdotool.
"""
import ctypes
import glob
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

BUILD, MINUTES, SEED, OUT = sys.argv[1], float(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
SAMPLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "samples", "Sample.txt")
os.makedirs(OUT, exist_ok=True)
rng = random.Random(SEED)
stats = {"runs": 0, "starts": 0, "events": 0, "findings": 0}

# ---- the window's close, as a window manager sends it (WM_DELETE_WINDOW) ----
x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x11.XFlush.argtypes = [ctypes.c_void_p]


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]


dpy = x11.XOpenDisplay(None)


def close_window(win):
    ev = ClientMessage()
    ev.type = 33  # ClientMessage
    ev.window = win
    ev.message_type = x11.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
    ev.format = 32
    ev.data[0] = x11.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
    x11.XSendEvent(dpy, win, 0, 0, ctypes.byref(ev))
    x11.XFlush(dpy)


def xdo(*args):
    subprocess.run(["xdotool"] + [str(a) for a in args], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=10)


# ---- the books, made once ----
books_dir = tempfile.mkdtemp(prefix="lectrel-random-books-")
sample = open(SAMPLE, "rb").read()


def write(path, data, size):
    with open(path, "wb") as f:
        n = 0
        while n < size:
            f.write(data)
            n += len(data)


write(books_dir + "/Plain.txt", sample, 3 << 20)
write(books_dir + "/Utf8.txt", sample + "Caf\u00e9 au lait.\n\n".encode(), 2 << 20)
with open(books_dir + "/Page.html", "w") as f:
    f.write("<html><body>\n")
    for i in range(30000):
        f.write("<p>Paragraph %d of a long book, caf&eacute; au lait.</p>\n" % i)
    f.write("</body></html>\n")
subprocess.run([BUILD + "/tools/gen_sample_pdf", SAMPLE, books_dir + "/Long.pdf", "1500"], check=True,
               stdout=subprocess.DEVNULL)
shutil.copy(SAMPLE, books_dir + "/Small.txt")
BOOKS = sorted(os.listdir(books_dir))


def data_dir(home):
    return home + "/.config/Quorvane/Quorvane Lectrel"


def cache_faults(home):
    d = data_dir(home)
    names = set(os.listdir(d)) if os.path.isdir(d) else set()
    faults = []
    for n in names:
        if ".tmp-" in n:
            faults.append(n + " (a temporary)")
        elif n.endswith(".txt.src") and n[:-4] not in names:
            faults.append(n + " (record without text)")
        elif n.endswith(".txt") and n != "LogFile.txt" and n + ".src" not in names:
            faults.append(n + " (text without record)")
    return faults


def find_window(pid, timeout=30):
    end = time.time() + timeout
    while time.time() < end:
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], capture_output=True,
                             text=True).stdout.split()
        if out:
            return int(out[-1])
        time.sleep(0.2)
    return 0


KEYS = ["Escape", "Escape", "Return", "Next", "Prior", "Left", "Right", "Up", "Down", "space", "plus",
        "minus", "a", "z", "s", "x", "d", "c", "Home", "End", "Tab", "F1", "ctrl+Next"]


def row_y(row, h):
    """The middle of a row of the Load screen's file list in a window h pixels high."""
    return (109 + 20 * row + 10) * h // 480


def one_event(win, w, h):
    """One random action; answers what it was, and whether the program is to end."""
    r = rng.random()
    x, y = rng.randrange(w), rng.randrange(h)
    if r < 0.10:
        # Escape (the Load screen, when a load runs), a resize (the book laid out again behind
        # it), then a double click on a book of the list while that load may still run.
        nw, nh = rng.randint(500, 1000), rng.randint(400, 750)
        xdo("mousemove", "--window", win, w // 2, h // 2, "key", "Escape")
        time.sleep(rng.uniform(0.3, 1.5))
        xdo("windowsize", win, nw, nh)
        time.sleep(rng.uniform(0.1, 1.0))
        xdo("mousemove", "--window", win, nw // 2, row_y(rng.randint(2, 7), nh), "click", "--repeat", "2",
            "--delay", "80", "1")
        return "resize %dx%d after Escape, then a double click" % (nw, nh), False
    if r < 0.25:
        k = rng.choice(KEYS)
        xdo("mousemove", "--window", win, x, y, "key", k)
        return "key " + k, False
    if r < 0.45:
        xdo("mousemove", "--window", win, x, y, "click", "1")
        return "click %d %d" % (x, y), False
    if r < 0.62:
        # Mostly in the Load screen's file list.
        x, y = rng.randrange(w // 8, w * 9 // 10), rng.randrange(h // 4, h * 5 // 6)
        xdo("mousemove", "--window", win, x, y, "click", "--repeat", "2", "--delay", "80", "1")
        return "double click %d %d" % (x, y), False
    if r < 0.70:
        x2, y2 = rng.randrange(w), rng.randrange(h)
        xdo("mousemove", "--window", win, x, y, "mousedown", "1", "mousemove", "--window", win, x2, y2,
            "mouseup", "1")
        return "drag", False
    if r < 0.78:
        xdo("mousemove", "--window", win, x, y, "click", "--repeat", str(rng.randint(1, 6)), rng.choice(["4", "5"]))
        return "wheel", False
    if r < 0.86:
        nw, nh = rng.randint(400, 1000), rng.randint(300, 750)
        xdo("windowsize", win, nw, nh)
        return "resize %dx%d" % (nw, nh), False
    if r < 0.95:
        moves = []
        for i in range(60):
            moves += ["mousemove", "--window", win, rng.randrange(w), rng.randrange(h)]
        xdo(*moves)
        return "motion", False
    if r < 0.975:
        close_window(win)
        return "close", True
    sig = rng.choice([signal.SIGTERM, signal.SIGINT, signal.SIGHUP])
    return "signal %d" % sig, sig


def run_once(n):
    # The books lie in the home itself, the slow share: the Load screen lists them from its start, and
    # the converted texts in the data folder below it are slow to read too.
    home = tempfile.mkdtemp(prefix="lectrel-random-")
    share = home
    for b in BOOKS:
        os.link(books_dir + "/" + b, share + "/" + b)
    book = share + "/" + rng.choice(BOOKS)
    env = dict(os.environ, HOME=home, NO_AT_BRIDGE="1", LECTREL_TEST_SLOW_FOLDER=share + "/",
               LECTREL_TEST_SLOW_READ_MS=str(rng.choice([50, 100, 200])),
               ASAN_OPTIONS="log_path=%s/asan.%d:detect_leaks=0:abort_on_error=0" % (OUT, n))
    env.pop("XDG_CONFIG_HOME", None)
    subprocess.run([BUILD + "/tools/lectrel_prepare_home", book, "640", "480"], env=env, check=True,
                   stdout=subprocess.DEVNULL)
    log = []
    starts = 0
    finding = []
    run_end = time.time() + rng.uniform(15, 45)
    while time.time() < run_end and not finding:
        starts += 1
        p = subprocess.Popen([BUILD + "/lectrel_slow_share"], env=env, stdout=subprocess.DEVNULL,
                             stderr=open("%s/stderr.%d" % (OUT, n), "ab"))
        win = find_window(p.pid)
        if not win:
            p.kill()
            p.wait()
            finding.append("no window")
            break
        w, h = 640, 480
        ended_at = None
        while p.poll() is None and time.time() < run_end:
            time.sleep(rng.choice([0.05, 0.1, 0.3, 0.7, 1.2]))
            what, ends = one_event(win, w, h)
            stats["events"] += 1
            log.append("%.2f %s" % (time.time(), what))
            if what.startswith("resize"):
                w, h = map(int, what.split()[1].split("x"))
            if ends is True:
                ended_at = time.time()
                break
            if ends:
                p.send_signal(ends)
                ended_at = time.time()
                break
        if ended_at is None:
            p.send_signal(signal.SIGTERM)
            ended_at = time.time()
            log.append("%.2f final SIGTERM" % ended_at)
        try:
            status = p.wait(timeout=5)
        except subprocess.TimeoutExpired:
            finding.append("did not end within 5 s of its end")
            p.kill()
            status = p.wait()
        log.append("%.2f exit %d after %.2f s" % (time.time(), status, time.time() - ended_at))
        if status != 0 and not any(f.startswith("did not end") for f in finding):
            finding.append("exit status %d" % status)
        faults = cache_faults(home)
        if faults:
            finding.append("cache: " + ", ".join(faults))
    reports = glob.glob("%s/asan.%d*" % (OUT, n))
    if reports:
        finding.append("sanitizer reports: " + " ".join(reports))
    stats["starts"] += starts
    with open("%s/run.%d.log" % (OUT, n), "w") as f:
        f.write("book %s\n" % book)
        f.write("\n".join(log) + "\n")
        f.write("findings: %s\n" % finding)
    if finding:
        stats["findings"] += 1
        print("run %d: %s (home %s)" % (n, finding, home), flush=True)
    else:
        shutil.rmtree(home, ignore_errors=True)


end = time.time() + MINUTES * 60
n = 0
while time.time() < end:
    run_once(n)
    n += 1
    stats["runs"] = n
    print("after run %d: %s" % (n, stats), flush=True)
shutil.rmtree(books_dir, ignore_errors=True)
print("done: %s" % stats, flush=True)

#!/usr/bin/env python3
"""The page in headless Chromium, opened from disk: each shipped example loaded by its
button and run; the axes and R shown, the downloaded JSON and the figure's axis marks
against the tavrin command's; Cancel stopping a long run; a spoiled table's error, a
UTF-16 table's, and no part of a result left after a file or a run fails; the
speed of the demo example with a 100-replicate bootstrap against the command on one
thread.

    python3 browser_test.py PAGE TAVRIN TAVRIN_CONVERT [--screenshot PNG] [--bad-input-screenshot PNG]
                            [--speed-only]
"""
import argparse
import json
import math
import os
import re
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select, WebDriverWait

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cases  # noqa: E402

# The button of each shipped example and the settings the test runs it with.
EXAMPLE_RUNS = [
    ("vertical-sigma1", {"bootstrap": 10, "ipct_scan": [80, 100, 5], "ipct_auto": True}),
    ("horizontal-compression", {"restarts": 2, "crss_mpa": 10}),
    ("two-events", {"tensors": "auto"}),
    ("table-vertical-sigma1", {"seed": 25}),
    ("table-vertical-sigma1", {"seed": 25, "method": "likelihood"}),
    ("ebsd-inclined-section", {}),
]

SPOILED_TABLE = ("grain,c_trend,c_plunge,pole_trend,pole_plunge,twinned\n"
                 "1,155,4,175,22,yes\n"
                 "1,155,4,342,2x2,no\n")

failures = []


def check(condition, text):
    print(("ok   " if condition else "FAIL ") + text, flush=True)
    if not condition:
        failures.append(text)


def browser():
    options = webdriver.ChromeOptions()
    # No flag that widens what a page from disk may do: the page must work as a user opens it.
    for flag in ("--headless=new", "--no-sandbox", "--disable-gpu", "--window-size=1280,1000"):
        options.add_argument(flag)
    options.binary_location = "/usr/bin/chromium"
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def set_field(driver, id, value):
    element = driver.find_element(By.ID, id)
    if element.tag_name == "select":
        Select(element).select_by_value(str(value))
    elif element.get_attribute("type") == "checkbox":
        if element.is_selected() != bool(value):
            element.click()
    else:
        element.clear()
        element.send_keys(str(value))


def apply_settings(driver, settings):
    """Every setting of the form: the run's own, the rest back to their defaults."""
    fields = {"bootstrap": 0, "restarts": 1, "tensors": "1", "method": "classic", "ipct-scan": "", "ipct-auto": False,
              "crss": ""}
    for key, value in settings.items():
        if key == "ipct_scan":
            fields["ipct-scan"] = ":".join(str(v) for v in value)
        elif key == "ipct_auto":
            fields["ipct-auto"] = value
        elif key == "crss_mpa":
            fields["crss"] = value
        else:
            fields[key] = value
    for id, value in fields.items():
        set_field(driver, id, value)


def text_of(driver, id):
    return driver.find_element(By.ID, id).text


def wait_stage(driver, pattern, timeout):
    WebDriverWait(driver, timeout).until(
        lambda d: re.search(pattern, text_of(d, "stage")) or text_of(d, "error"))


def fetch_link(driver, id):
    """The text behind a download link (an object URL of the page)."""
    return driver.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        "fetch(document.getElementById(arguments[0]).href).then(r => r.text()).then(done, e => done('ERROR ' + e));",
        id)


def projected(d):
    """Where the figure puts an axis: lower hemisphere, equal area, centre (205, 298), radius 150."""
    r = 150 * math.sqrt(2) * math.sin(math.radians(90 - d["plunge"]) / 2)
    return 205 + r * math.sin(math.radians(d["azimuth"])), 298 - r * math.cos(math.radians(d["azimuth"]))


def check_figure(name, svg, document):
    root = ET.fromstring(svg)
    for k in (1, 2, 3):
        group = next((e for e in root.iter() if e.get("id") == "sigma-%d" % k), None)
        m = group is not None and re.fullmatch(r"translate\(([-0-9.]+) ([-0-9.]+)\)", group.get("transform", ""))
        if not m:
            check(False, "%s: the figure has no mark of sigma %d" % (name, k))
            continue
        x, y = projected(document["optimized"]["sigma%d" % k])
        check(abs(float(m.group(1)) - x) < 0.01 and abs(float(m.group(2)) - y) < 0.01,
              "%s: sigma %d marked at (%s, %s), projected at (%.2f, %.2f)" % (name, k, m.group(1), m.group(2), x, y))


def run_example(driver, case, settings, tavrin, convert):
    name = case["name"]
    driver.find_element(By.ID, "example-" + name).click()
    wait_stage(driver, r"Ready to run", 60)
    check(text_of(driver, "error") == "", "%s: loads without an error" % name)
    check(driver.find_element(By.ID, "input-kind").get_attribute("value") == case["kind"],
          "%s: shown as '%s'" % (name, case["kind"]))
    apply_settings(driver, settings)
    driver.find_element(By.ID, "run").click()
    wait_stage(driver, r"^Done", 600)
    if text_of(driver, "error"):
        check(False, "%s: the run says %s" % (name, text_of(driver, "error")))
        return
    run = dict(case, settings=dict(settings))
    if case["kind"] == "table":
        run["settings"].setdefault("seed", 25)
    expected = cases.cli_json(run, tavrin, convert, jobs=2)
    solution = expected["optimized"]
    shown = [text_of(driver, "result-sigma%d" % k) for k in (1, 2, 3)] + [text_of(driver, "result-R")]
    wanted = [cases.direction_text(solution["sigma%d" % k]) for k in (1, 2, 3)] + ["%.3f" % solution["R"]]
    check(shown == wanted, "%s: shows %s, the command %s" % (name, " ".join(shown), " ".join(wanted)))
    document = json.loads(fetch_link(driver, "download-json"))
    difference = cases.first_difference(cases.comparable(document),
                                        cases.comparable(expected))
    check(difference is None, "%s: the downloaded JSON is the command's%s" %
          (name, "" if difference is None else ", but for " + difference))
    check_figure(name, fetch_link(driver, "download-svg"), document)
    # The summary's suggestions name the form's fields ("Method: likelihood", "Bootstrap N"),
    # never an option of the command line.
    summary = text_of(driver, "summary")
    options = re.findall(r"(?<![\w-])--[a-z][\w-]*", summary)
    check("to report" in summary and not options,
          "%s: the summary names no command-line option%s" % (name, ", but " + " ".join(options) if options else ""))
    csv = fetch_link(driver, "download-csv").splitlines()
    check(len(csv) == len(document["planes"]) + 1, "%s: the planes' CSV has a row a plane" % name)


def check_cancel(driver):
    driver.find_element(By.ID, "example-vertical-sigma1").click()
    wait_stage(driver, r"Ready to run", 60)
    apply_settings(driver, {})
    set_field(driver, "ntrial", 50000000)
    driver.find_element(By.ID, "run").click()
    WebDriverWait(driver, 60).until(lambda d: text_of(d, "stage").startswith("Search"))
    time.sleep(1.0)
    # Timed in the page, from the click to the page ready for another run, so that the
    # driver's own round trips do not count.
    elapsed = driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        const started = performance.now();
        document.getElementById("cancel").click();
        (function poll() {
          const stopped = document.getElementById("stage").textContent.startsWith("Stopped");
          if (stopped && !document.getElementById("run").disabled) done((performance.now() - started) / 1000);
          else setTimeout(poll, 5);
        })();""")
    check(elapsed < 0.5, "Cancel stops a long run in %.3f s" % elapsed)
    set_field(driver, "ntrial", 2000)
    driver.find_element(By.ID, "run").click()
    wait_stage(driver, r"^Done", 120)
    check(text_of(driver, "error") == "", "after Cancel a fresh engine runs again")


def check_spoiled(driver, tavrin):
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "spoiled.csv")
        with open(path, "w", encoding="utf-8") as f:
            f.write(SPOILED_TABLE)
        done = subprocess.run([os.path.abspath(tavrin), "-q", "--data-csv", "spoiled.csv"], cwd=work, capture_output=True, text=True,
                              stdin=subprocess.DEVNULL)
        expected = done.stderr.strip().splitlines()[-1]
        driver.find_element(By.ID, "input-file").send_keys(path)
        WebDriverWait(driver, 60).until(lambda d: text_of(d, "error"))
    shown = text_of(driver, "error")
    check(shown == expected and re.match(r"spoiled\.csv:\d+:\d+: ", shown) is not None,
          "a spoiled table shows '%s' (the command: '%s')" % (shown, expected))
    driver.find_element(By.ID, "example-horizontal-compression").click()
    wait_stage(driver, r"Ready to run", 60)
    check(text_of(driver, "error") == "", "after the error an example loads without one")


def result_shown(driver):
    """Whether any part of a result is on the page: axes, R, summary, figure, planes, links."""
    return driver.execute_script("""
        const $ = (id) => document.getElementById(id);
        return !$("results-section").hidden
          || ["result-sigma1", "result-R", "summary"].some((id) => $(id).textContent !== "")
          || $("figure").children.length > 0 || $("planes").children.length > 0
          || ["download-json", "download-svg", "download-csv"].some((id) => $(id).hasAttribute("href"));""")


def check_stale_results(driver, tavrin, screenshot):
    """After a result, a file that cannot be read and a run that fails leave no part of
    it behind; a UTF-16 table is refused as the command refuses it."""
    example = "example-table-vertical-sigma1"
    driver.find_element(By.ID, example).click()
    wait_stage(driver, r"Ready to run", 60)
    apply_settings(driver, {})
    set_field(driver, "ntrial", 2000)
    driver.find_element(By.ID, "run").click()
    wait_stage(driver, r"^Done", 120)
    check(result_shown(driver), "a table's result is shown")
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "utf16.csv")
        with open(path, "wb") as f:
            f.write(("\ufeffgrain,c_trend,c_plunge,pole_trend,pole_plunge,twinned\n1,155,4,175,22,yes\n")
                    .encode("utf-16-le"))
        done = subprocess.run([os.path.abspath(tavrin), "--check", "--data-csv", "utf16.csv"], cwd=work,
                              capture_output=True, text=True, stdin=subprocess.DEVNULL)
        expected = done.stderr.strip().splitlines()[-1]
        driver.find_element(By.ID, "input-file").send_keys(path)
        WebDriverWait(driver, 60).until(lambda d: text_of(d, "error"))
    shown = text_of(driver, "error")
    check(shown == expected, "a UTF-16 table shows '%s' (the command: '%s')" % (shown, expected))
    check(not result_shown(driver), "a file that cannot be read leaves no part of the last result")
    if screenshot:
        driver.save_screenshot(screenshot)

    # EBSD grains whose map axes cannot be: the run fails, and the last result goes with it.
    driver.find_element(By.ID, example).click()
    wait_stage(driver, r"Ready to run", 60)
    driver.find_element(By.ID, "run").click()
    wait_stage(driver, r"^Done", 120)
    check(result_shown(driver), "the table's result is shown again")
    driver.find_element(By.ID, "example-ebsd-inclined-section").click()
    wait_stage(driver, r"Ready to run", 60)
    driver.execute_script("document.getElementById('map-y').value = document.getElementById('map-x').value")
    driver.find_element(By.ID, "run").click()
    WebDriverWait(driver, 60).until(lambda d: text_of(d, "error"))
    check("not perpendicular" in text_of(driver, "error") and not result_shown(driver),
          "a failed run ('%s') leaves no part of the last result" % text_of(driver, "error")[:80])


def measure_speed(driver, tavrin):
    """Seconds of the demo example with a 100-replicate bootstrap in the page and in the
    command on one thread, the better of two runs of each (the machine may be shared)."""
    driver.find_element(By.ID, "example-vertical-sigma1").click()
    wait_stage(driver, r"Ready to run", 60)
    apply_settings(driver, {"bootstrap": 100})
    # Every line the stage shows during the runs.
    driver.execute_script("""
        window.stageLines = [];
        new MutationObserver(() => window.stageLines.push(document.getElementById("stage").textContent))
          .observe(document.getElementById("stage"), {childList: true, characterData: true, subtree: true});""")
    page = []
    for _ in range(2):
        driver.find_element(By.ID, "run").click()
        wait_stage(driver, r"^Done", 1800)
        page.append(float(driver.find_element(By.TAG_NAME, "body").get_attribute("data-run-seconds")))
        done = text_of(driver, "stage")
        driver.execute_script("document.getElementById('stage').textContent = ''")
    driver.execute_script("document.getElementById('stage').textContent = arguments[0]", done)
    lines = driver.execute_script("return window.stageLines")
    for pattern in (r"^Search: \d+% of the trials$", r"^Optimizer: \d+% of the steps$",
                    r"^Bootstrap: \d+ of 100 replicates done$"):
        check(any(re.match(pattern, line) for line in lines), "the progress line showed '%s'" % pattern)
    counts = sorted({int(m.group(1)) for m in (re.match(r"^Bootstrap: (\d+) of 100", line) for line in lines) if m})
    check(len(counts) >= 2, "the progress line counted the replicates up (%s)" % counts[-5:])
    folder = os.path.join(cases.EXAMPLES, "vertical-sigma1")
    command = []
    with tempfile.TemporaryDirectory() as work:
        for _ in range(2):
            started = time.monotonic()
            subprocess.run([os.path.abspath(tavrin), "-q", "--jobs", "1", "--bootstrap", "100", "--json",
                            os.path.join(work, "r.json"), os.path.join(folder, "PARAMETERS"),
                            os.path.join(folder, "DATA"), os.path.join(work, "OUTPUT")],
                           check=True, stdin=subprocess.DEVNULL)
            command.append(time.monotonic() - started)
    return min(page), min(command)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("page")
    parser.add_argument("tavrin")
    parser.add_argument("convert")
    parser.add_argument("--screenshot")
    parser.add_argument("--speed-only", action="store_true")
    parser.add_argument("--bad-input-screenshot")
    args = parser.parse_args()
    if not os.path.isfile(args.page):
        sys.exit("No page at '%s': build it with make web" % args.page)
    driver = browser()
    try:
        driver.get("file://" + os.path.abspath(args.page))
        WebDriverWait(driver, 60).until(lambda d: d.find_elements(By.ID, "example-vertical-sigma1"))
        if not args.speed_only:
            by_name = {c["name"]: c for c in cases.CASES}
            for name, settings in EXAMPLE_RUNS:
                run_example(driver, by_name[name], settings, args.tavrin, args.convert)
            check_cancel(driver)
            check_spoiled(driver, args.tavrin)
            check_stale_results(driver, args.tavrin, args.bad_input_screenshot)
        page, command = measure_speed(driver, args.tavrin)
        ratio = page / command
        print("speed: the demo example with a 100-replicate bootstrap took %.2f s in the page and %.2f s in the "
              "command on one thread: %.2f times" % (page, command, ratio), flush=True)
        # A shared machine can slow either side several times over: the bound only catches
        # an engine gone badly slow; bench/web-speed.sh measures, and docs/web.md has the figure.
        check(ratio < 10, "the page within 10 times the command's time (%.2f)" % ratio)
        if args.screenshot:
            # The whole page down to the figure.
            driver.set_window_size(1280, 2150)
            driver.execute_script("window.scrollTo(0, 0)")
            time.sleep(0.5)
            driver.save_screenshot(args.screenshot)
    finally:
        driver.quit()
    if failures:
        print("%d checks failed" % len(failures))
        sys.exit(1)


if __name__ == "__main__":
    main()

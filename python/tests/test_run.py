"""The inversion from Python: arguments checked and named, the GIL released (two threads
at once give the solo results), progress heard, Ctrl-C and a failing callback stop it."""
import inspect
import json
import signal
import subprocess
import sys
import textwrap
import threading

import pytest

import tavrin
from tavrin import _core
from tavrin._result import _settings_from_keywords
from conftest import EXAMPLES, SOURCE

FOLDER = EXAMPLES / "vertical-sigma1"


@pytest.fixture(scope="module")
def sample():
    return tavrin.read_data(FOLDER / "PARAMETERS", FOLDER / "DATA")


def test_version_is_the_programs():
    cmake = (SOURCE / "CMakeLists.txt").read_text()
    assert f"project(Tavrin VERSION {tavrin.__version__} " in cmake


def test_two_threads_at_once_give_the_solo_results(sample):
    settings = [dict(seed=3, ntrial=4000, jobs=1), dict(seed=4, ntrial=4000, bootstrap=5, jobs=2)]
    solo = [tavrin.invert(sample, **s).to_dict() for s in settings]
    together = [None, None]
    started = threading.Barrier(2)

    def run(k):
        started.wait()
        together[k] = tavrin.invert(sample, **settings[k]).to_dict()

    threads = [threading.Thread(target=run, args=(k,)) for k in range(2)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert together == solo


def test_progress_is_heard_and_ends_at_one(sample):
    heard = []
    tavrin.invert(sample, ntrial=3 * 10**6, jobs=1, progress=heard.append)
    assert heard[-1] == 1.0
    assert heard == sorted(heard) and all(0.0 <= f <= 1.0 for f in heard)
    assert len(heard) > 2


# Each report names its stage, as the page reads them: the run's own search and
# optimizer, then the analysis asked for, and "analyses" once everything has ended.
def test_progress_names_the_stages_in_their_order(sample):
    heard = []
    tavrin.invert(sample, ntrial=2 * 10**6, jobs=1, bootstrap=3, progress=heard.append)
    assert all(isinstance(p, tavrin.Progress) and isinstance(p, float) for p in heard)
    stages = [p.stage for p in heard]
    order = ["search", "optimizer", "bootstrap", "analyses"]
    assert set(stages) <= set(order), stages
    assert [order.index(s) for s in stages] == sorted(order.index(s) for s in stages), stages
    assert stages[0] == "search" and stages[-1] == "analyses" and "bootstrap" in stages, stages


def test_an_exception_in_progress_stops_the_run_and_is_raised(sample):
    class Enough(Exception):
        pass

    def stop_halfway(fraction):
        if fraction > 0.05:
            raise Enough()

    with pytest.raises(Enough):
        tavrin.invert(sample, ntrial=10**7, jobs=1, progress=stop_halfway)


# A long search, and a long bootstrap on two threads after a short search.
@pytest.mark.parametrize("arguments", ["ntrial=10**7, jobs=1", "ntrial=2000, bootstrap=100000, jobs=2"])
def test_ctrl_c_stops_an_inversion_within_half_a_second(arguments, tmp_path):
    # In a child, whose main thread gets SIGINT while a long inversion runs; the child
    # prints how long the interrupt took to surface.
    script = textwrap.dedent(f"""
        import os, signal, threading, time
        import tavrin
        sample = tavrin.read_data({str(FOLDER / 'PARAMETERS')!r}, {str(FOLDER / 'DATA')!r})
        sent = []
        def interrupt():
            sent.append(time.perf_counter())
            os.kill(os.getpid(), signal.SIGINT)
        threading.Timer(1.0, interrupt).start()
        try:
            tavrin.invert(sample, {arguments})
            print("finished")
        except KeyboardInterrupt:
            print("interrupted", time.perf_counter() - sent[0])
    """)
    # Started away from python/, whose sources would otherwise come first on the path.
    run = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=120, cwd=tmp_path)
    words = run.stdout.split()
    assert words and words[0] == "interrupted", run.stdout + run.stderr
    assert float(words[1]) < 0.5


BAD = [
    (dict(ntrial=0), ValueError, "ntrial"),
    (dict(ntrial=10.5), TypeError, "ntrial"),
    (dict(ipct=101), ValueError, "ipct"),
    (dict(maxit=True), TypeError, "maxit"),
    (dict(tensors=3), ValueError, "tensors"),
    (dict(tensors="two"), ValueError, "tensors"),
    (dict(ipct_scan=(80, 100)), TypeError, "ipct_scan"),
    (dict(ipct_scan=(90, 80, 5)), ValueError, "ipct_scan"),
    (dict(ipct_scan=(70, 2**32 + 90, 5)), ValueError, "ipct_scan"),
    (dict(crss=10.0, crss_mpa=10.0), TypeError, "crss"),
    (dict(method="bayes"), ValueError, "method"),
    (dict(ipct="most"), ValueError, "ipct"),
    (dict(bootstrap_seed=-1), ValueError, "bootstrap_seed"),
    (dict(crss=-5.0), ValueError, "crss"),
    (dict(crss="10"), TypeError, "crss"),
    (dict(restarts=0), ValueError, "restarts"),
    (dict(seed=2**40), ValueError, "seed"),
    (dict(mode=2), ValueError, "axes"),
    (dict(mode=9, axes=(0, 90, 45, 0, 0.3)), ValueError, "mode"),
    (dict(progress=5), TypeError, "progress"),
]


@pytest.mark.parametrize("kwargs, error, name", BAD, ids=[str(k) for k, _, _ in BAD])
def test_bad_arguments_are_named(sample, kwargs, error, name):
    with pytest.raises(error, match=name):
        tavrin.invert(sample, **kwargs)


def setting_cases():
    """The cases the command line's tests take too: (keyword, value, accepted)."""
    switches = {d["name"]: (d["form_of"], d["choices"][0]) for d in tavrin.SETTINGS if d["kind"] == "switch"}
    cases = []
    for c in json.loads((SOURCE / "tests" / "app" / "setting_cases.json").read_text()):
        name, value = c["setting"], c["value"]
        if name in switches:
            name, value = switches[name]
        cases.append((name, tuple(value) if isinstance(value, list) else value, c["accepted"]))
    return cases


@pytest.mark.parametrize("name, value, accepted", setting_cases(), ids=lambda v: repr(v))
def test_each_setting_range_is_the_command_lines(name, value, accepted):
    keywords = {name: value}
    if name == "mode":
        keywords["axes"] = (0, 90, 45, 0, 0.3)  # modes 2 to 6 need them

    def check():
        _core.check_settings(_settings_from_keywords(keywords))

    if accepted:
        check()
    else:
        with pytest.raises(ValueError, match=name):
            check()


def test_every_setting_is_a_keyword_with_its_default():
    parameters = inspect.signature(tavrin.invert).parameters
    for d in tavrin.SETTINGS:
        if d["kind"] != "switch":
            assert d["name"] in parameters
            assert d["name"] + ":" in tavrin.invert.__doc__
    assert parameters["ntrial"].default == 10000 and parameters["tensors"].default == 1
    assert parameters["crss_mpa"].default is None


def test_sample_must_be_a_sample():
    with pytest.raises(TypeError, match="sample"):
        tavrin.invert("twins.csv")


def test_search_axes_are_used_by_mode_5(sample):
    result = tavrin.invert(sample, mode=5, axes=(0, 90, 45, 0, 0.3), ntrial=10, maxit=0)
    assert result.settings["mode"] == 5
    assert result.search["sigma1"]["plunge"] == pytest.approx(90.0, abs=0.01)

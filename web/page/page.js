// The page: the files and settings the user gives, sent to the engine's worker; its
// progress and its answer shown. Every number on the page comes from the engine; this
// script only reads the form and lays the answer out.
"use strict";

const $ = (id) => document.getElementById(id);


const state = {
  files: [],         // [{name, text, bytes}] as the engine reads them, PARAMETERS before DATA
  readOk: false,     // the files were read without an error
  worker: null,
  workerReady: null, // a promise of the worker's engine being loaded
  pending: null,     // {id, resolve} of the request under way
  nextId: 1,
  settings: [],      // the engine's table of settings (the command line's), shown on the form
  fromParameters: [], // the settings the last PARAMETERS file filled in
  analyses: null,    // the settings of the run under way when it asks for analyses
  downloads: [],     // object URLs of the last result
};

// ---- the worker ---------------------------------------------------------------------

function startWorker() {
  const url = URL.createObjectURL(new Blob([ENGINE_SOURCE, "\n", WORKER_SOURCE], { type: "text/javascript" }));
  const worker = new Worker(url);
  state.worker = worker;
  state.workerReady = new Promise((resolve, reject) => {
    worker.addEventListener("message", function first(event) {
      if (event.data.type === "ready") {
        worker.removeEventListener("message", first);
        URL.revokeObjectURL(url);
        resolve();
      } else if (event.data.type === "failed") {
        reject(new Error(event.data.message));
      }
    });
  });
  worker.addEventListener("message", (event) => {
    const message = event.data;
    if (message.type === "progress") showProgress(message.stage, message.fraction, message.done, message.total);
    if (message.type === "answer" && state.pending && state.pending.id === message.id) {
      const { resolve } = state.pending;
      state.pending = null;
      resolve(message.answer);
    }
  });
  worker.addEventListener("error", (event) => {
    if (state.pending) {
      const { resolve } = state.pending;
      state.pending = null;
      resolve({ ok: false, error: "The engine stopped: " + (event.message || "an error in its worker") });
    }
  });
}

// Sends one request; resolves to the engine's answer ({ok, ...} or {ok: false, error}).
async function ask(request) {
  await state.workerReady;
  return new Promise((resolve) => {
    const id = state.nextId++;
    state.pending = { id, resolve };
    state.worker.postMessage({ id, request });
  });
}

// A busy worker reads no message: Cancel ends it and starts a fresh one.
function cancelRun() {
  if (!state.pending) return;
  state.worker.terminate();
  const { resolve } = state.pending;
  state.pending = null;
  startWorker();
  resolve({ ok: false, cancelled: true });
}

// ---- the files ----------------------------------------------------------------------

// What the files are, from their names and first lines: the user can say otherwise.
function detectKind(files) {
  if (files.length === 2) return "classic";
  const text = files.length ? files[0].text : "";
  const firstLine = text.split(/\r?\n/).find((l) => l.trim() !== "" && !l.trim().startsWith("#")) || "";
  if (/phi1/i.test(firstLine) || /euler/i.test(firstLine)) return "ebsd";
  if (/[,;\t]/.test(firstLine)) return "table";
  return files.length === 1 && /^(parameters|data)$/i.test(files[0].name) ? "classic" : "table";
}

// PARAMETERS first, DATA second: by name, else the shorter file is PARAMETERS.
function classicOrder(files) {
  if (files.length !== 2) return files;
  const named = (f) => /param/i.test(f.name);
  if (named(files[1]) && !named(files[0])) return [files[1], files[0]];
  if (named(files[0]) && !named(files[1])) return files;
  return files[0].text.length <= files[1].text.length ? files : [files[1], files[0]];
}

function setError(text) {
  $("error").textContent = text || "";
}

function setWarnings(list) {
  const ul = $("warnings");
  ul.replaceChildren();
  for (const w of list || []) {
    const li = document.createElement("li");
    li.textContent = w;
    ul.appendChild(li);
  }
  $("warnings-block").hidden = !list || list.length === 0;
}

function showFileNames(example) {
  const names = state.files.map((f) => f.name).join(" + ");
  $("file-names").textContent = !state.files.length ? "no file yet" : example ? names + " of the example '" + example.label + "'" : names;
  $("ebsd-options").hidden = $("input-kind").value !== "ebsd";
}

async function useFiles(files, kind, example) {
  state.files = kind === "classic" ? classicOrder(files) : files;
  $("input-kind").value = kind;
  if (example && example.crystal_frame) $("crystal-frame").value = example.crystal_frame;
  if (example && example.map_x) $("map-x").value = example.map_x.join("/");
  if (example && example.map_y) $("map-y").value = example.map_y.join("/");
  // An example without PARAMETERS runs with the settings of a run without them, and its own.
  if (example && kind !== "classic") fillSettings({ ...defaultSettings(), ...(example.settings || {}) });
  showFileNames(example);
  await readFiles();
}

// Reads the files without inverting: an error shows at once, next to the file, and a
// PARAMETERS file fills the settings it holds.
async function readFiles() {
  if (state.busy) return;
  state.readOk = false;
  setError("");
  setWarnings([]);
  clearResult();
  $("progress").value = 0;
  updateButtons();
  if (!state.files.length) return;
  const kind = $("input-kind").value;
  if (kind === "classic" && state.files.length !== 2) {
    setError("A PARAMETERS and a DATA file are read together: choose both at once");
    return;
  }
  if (kind !== "classic" && state.files.length !== 1) {
    setError("A table or EBSD grains are one file: choose one, or say the files are PARAMETERS and DATA");
    return;
  }
  if (kind === "ebsd" && !$("crystal-frame").value) {
    setStage("Choose the crystal frame of the EBSD grains.");
    return;
  }
  let request;
  try {
    request = baseRequest();
  } catch (e) {
    setError(e.message);
    return;
  }
  request.read_only = true;
  busy(true);
  setStage("Reading " + state.files.map((f) => f.name).join(" and ") + "…");
  const answer = await ask(request);
  busy(false);
  if (answer.cancelled) {
    setStage("Reading stopped. Choose the files again to read them.");
    return;
  }
  if (!answer.ok) {
    setError(answer.error);
    setWarnings(answer.warnings);
    setStage("The files could not be read.");
    return;
  }
  if (answer.sample_settings) {
    fillSettings(answer.sample_settings);
    state.fromParameters = Object.keys(answer.sample_settings);
  }
  setWarnings(answer.warnings);
  state.readOk = true;
  setStage(answer.planes + " planes read" + (answer.title ? " (" + answer.title + ")" : "") + ". Ready to run.");
  updateButtons();
}

// A file as the engine reads it: its UTF-8 text as it is (a byte-order mark kept, as the
// command reads it), or, when it is not UTF-8 (UTF-16, Latin-1, binary), its bytes in
// base64, so that the engine sees the bytes the command would and says the same of them.
// text is what the page looks at to guess the kind of the files.
async function readFile(file) {
  let bytes;
  try {
    bytes = new Uint8Array(await file.arrayBuffer());
  } catch (e) {
    throw new Error("Cannot read the file '" + file.name + "'");
  }
  try {
    return { name: file.name, text: new TextDecoder("utf-8", { fatal: true, ignoreBOM: true }).decode(bytes) };
  } catch (e) {
    let binary = "";
    for (let k = 0; k < bytes.length; k += 0x8000) binary += String.fromCharCode.apply(null, bytes.subarray(k, k + 0x8000));
    return { name: file.name, text: new TextDecoder("utf-8").decode(bytes), bytes: btoa(binary) };
  }
}

async function takeFileList(list) {
  if (!list || !list.length) return;
  try {
    const files = await Promise.all(Array.from(list).map(readFile));
    await useFiles(files, detectKind(files));
  } catch (e) {
    setError(e.message);
  }
}

// ---- the settings -------------------------------------------------------------------

// The form is built from the engine's table of settings: each setting's kind, range,
// default and choices, its help, and whether it asks for an analysis. The page adds only
// its wording and order; a setting it does not word shows with its name and the table's
// help, after the others.
const PAGE_WORDING = {
  ntrial: ["Trials", "Candidate tensors tried by the random search (ntrial); 10000 or more finds the best region."],
  ipct: ["ipct", "Per cent of the twinned planes that must lie at or above the threshold."],
  seed: ["Seed", "First state of the random search: the same seed gives the same answer."],
  maxit: ["Optimizer steps", "Step limit of the optimizer that refines the best trial (maxit)."],
  bootstrap: ["Bootstrap", "Replicates over grains for the cones of the axes and the intervals of R (0: none; 100 is usual)."],
  bootstrap_seed: ["Bootstrap seed", "Seed of the replicates (empty: the run's seed)."],
  ipct_scan: ["ipct scan", "Invert at each ipct LO:HI:STEP and recommend one."],
  ipct_auto: ["Use its choice", "Ticked, the scan's recommended ipct is the result (the scan above, else 60:100:5)."],
  restarts: ["Restarts", "Searches from different seeds, the best kept: how many agree says how reproducible it is."],
  method: ["Method", "Classic: the misfit at the ipct cut. Likelihood: no ipct to guess; also fits the share of misclassified planes."],
  tensors: ["Tensors", "One stress, two (a rock deformed twice), or as many as the data need (auto)."],
  crss_mpa: ["CRSS (MPa)", "Critical resolved shear stress, for the differential stress sigma 1 − sigma 3 (empty: none)."],
  gauges: ["Gauges", "On: the older gauges of the same twins (the dynamic analysis of the twinned planes) beside the inversion, with cones under a bootstrap."],
};
// The page runs on one thread; search mode and axes come with PARAMETERS alone.
const PAGE_HIDDEN = ["jobs"];

// A setting's element: its name with hyphens (the CRSS keeps its short id).
function fieldId(name) {
  return name === "crss_mpa" ? "crss" : name.replace(/_/g, "-");
}

function wordingOf(d) {
  return PAGE_WORDING[d.name] || [d.name, d.help.replace(/\n/g, " ")];
}

// The settings the form shows, in the page's order.
function shownSettings() {
  const order = Object.keys(PAGE_WORDING);
  const place = (d) => (order.includes(d.name) ? order.indexOf(d.name) : order.length);
  return state.settings.filter((d) => d.option && !PAGE_HIDDEN.includes(d.name)).sort((a, b) => place(a) - place(b));
}

function buildSettingsForm(table) {
  state.settings = table;
  const form = $("settings-form");
  form.replaceChildren();
  for (const d of shownSettings()) {
    const [labelText, explainText] = wordingOf(d);
    const label = document.createElement("label");
    label.htmlFor = fieldId(d.name);
    label.textContent = labelText;
    let field;
    if (d.kind === "choice") {
      field = document.createElement("select");
      for (const c of d.choices) {
        const option = document.createElement("option");
        option.value = option.textContent = c;
        field.appendChild(option);
      }
      field.value = d.default;
    } else {
      field = document.createElement("input");
      if (d.kind === "switch") {
        field.type = "checkbox";
      } else if (d.kind === "whole" || d.kind === "stress") {
        field.type = "number";
        field.min = d.low;
        if (d.kind === "whole") field.max = d.high;
        else field.step = "any";
        if (d.default) field.value = d.default;
        else field.placeholder = "none";
      } else {
        field.type = "text";
        field.placeholder = d.kind === "scan" ? "70:100:5" : d.placeholder;
      }
    }
    field.id = fieldId(d.name);
    const explain = document.createElement("span");
    explain.className = "explain";
    explain.textContent = explainText;
    form.append(label, field, explain);
  }
}

// A run's settings when no PARAMETERS file gives them: the table's defaults of those the
// last PARAMETERS filled in.
function defaultSettings() {
  const s = {};
  for (const d of state.settings) {
    if (state.fromParameters.includes(d.name)) s[d.name] = d.default;
  }
  return s;
}

function fillSettings(s) {
  for (const [name, value] of Object.entries(s)) {
    const field = $(fieldId(name));
    if (field && field.type !== "checkbox") field.value = value;
  }
}

// One setting's value from its field, or undefined when an optional field is empty.
function fieldValue(d) {
  const field = $(fieldId(d.name));
  const label = wordingOf(d)[0];
  if (d.kind === "switch") return field.checked;
  if (d.kind === "choice") return field.value;
  const text = field.value.trim();
  if (!text && !d.default) return undefined;
  if (d.kind === "whole") {
    if (!/^-?\d+$/.test(text)) throw new Error(label + " '" + text + "' is not a whole number");
    return Number(text);
  }
  if (d.kind === "stress") {
    const v = Number(text);
    if (!text || !Number.isFinite(v)) throw new Error(label + " '" + text + "' is not a number");
    return v;
  }
  const m = /^(\d+):(\d+):(\d+)$/.exec(text);
  if (!m) throw new Error(label + " '" + text + "' is not LO:HI:STEP, such as 70:100:5");
  return [Number(m[1]), Number(m[2]), Number(m[3])];
}

function trendPlunge(id, label) {
  const text = $(id).value.trim();
  const m = /^(-?\d+(?:\.\d+)?)\s*\/\s*(-?\d+(?:\.\d+)?)$/.exec(text);
  if (!m) throw new Error(label + " '" + text + "' is not TREND/PLUNGE in degrees");
  return [Number(m[1]), Number(m[2])];
}

// The request without settings: the files and how to read them.
function baseRequest() {
  const kind = $("input-kind").value;
  const files = state.files.map((f) => (f.bytes !== undefined ? { name: f.name, bytes: f.bytes } : { name: f.name, text: f.text }));
  const request = { kind, files };
  if (kind === "ebsd") {
    request.crystal_frame = $("crystal-frame").value;
    request.map_x = trendPlunge("map-x", "Map X");
    request.map_y = trendPlunge("map-y", "Map Y");
  }
  return request;
}

// The form's settings by their names; the engine checks their ranges.
function readSettings() {
  const s = {};
  for (const d of shownSettings()) {
    const v = fieldValue(d);
    if (v !== undefined) s[d.name] = v;
  }
  return s;
}

// ---- running ------------------------------------------------------------------------

function busy(on) {
  state.busy = on;
  $("cancel").disabled = !on;
  updateButtons();
}

function updateButtons() {
  $("run").disabled = state.busy || !state.files.length;
}

function setStage(text) {
  $("stage").textContent = text;
}

// The bar: search to 0.6 and optimizer to 0.8 of the whole when analyses follow (they
// fill the rest, item by item), else search to 0.75 and optimizer to 1.
function showProgress(stage, fraction, done, total) {
  const bar = $("progress");
  const analyses = state.analyses;
  const searchEnd = analyses ? 0.6 : 0.75;
  const optimizerEnd = analyses ? 0.8 : 1;
  if (stage === "search") {
    bar.value = searchEnd * fraction;
    setStage("Search: " + Math.floor(100 * fraction) + "% of the trials");
  } else if (stage === "optimizer") {
    bar.value = searchEnd + (optimizerEnd - searchEnd) * fraction;
    setStage(fraction >= 1 && analyses ? "Analyses: starting…" : "Optimizer: " + Math.floor(100 * fraction) + "% of the steps");
  } else if (total > 0) {
    bar.value = optimizerEnd + (1 - optimizerEnd) * fraction;
    setStage(unitsText(stage, done, total));
  }
}

// An analysis and how many of its units have ended, by the engine's stage name.
const ANALYSIS_UNITS = {
  bootstrap: ["Bootstrap", "replicates"],
  ipct_scan: ["ipct scan", "searches"],
  restarts: ["Restarts", "searches"],
  likelihood: ["Likelihood", "starts"],
  tensors: ["Two tensors", "separations"],
};
function unitsText(stage, done, total) {
  const [name, units] = ANALYSIS_UNITS[stage] || ["Analyses", "parts"];
  return name + ": " + done + " of " + total + " " + units + " done";
}

// The analyses a run's settings ask for (a setting the table marks so, away from its
// default), or null when it asks for none.
function analysesOf(s) {
  const asks = state.settings.some((d) => {
    if (!d.asks_for_analysis || s[d.name] === undefined) return false;
    if (d.kind === "switch") return s[d.name] === true;
    if (d.kind === "scan") return true;
    return String(s[d.name]) !== d.default;
  });
  return asks ? s : null;
}

// The summary's suggestions (a bootstrap, the likelihood method, the scan's choice of
// ipct) in the form's own labels, which the engine puts into its sentences.
function summaryWords() {
  const label = (name) => PAGE_WORDING[name][0];
  return {
    bootstrap: label("bootstrap") + " N",
    likelihood: label("method") + ": likelihood",
    ipct_auto: label("ipct_scan") + ": " + label("ipct_auto"),
    ipct_given: "the " + label("ipct") + " field gives",
  };
}

async function run() {
  if (!state.files.length || state.busy) return;
  let request;
  try {
    request = baseRequest();
    request.settings = readSettings();
    request.words = summaryWords();
  } catch (e) {
    setError(e.message);
    return;
  }
  if (request.kind === "ebsd" && !request.crystal_frame) {
    setError("Choose the crystal frame of the EBSD grains (x-a or x-astar): EBSD programs differ on it");
    return;
  }
  setError("");
  state.analyses = analysesOf(request.settings);
  $("progress").value = 0;
  busy(true);
  setStage("Starting…");
  const started = performance.now();
  const answer = await ask(request);
  const seconds = (performance.now() - started) / 1000;
  busy(false);
  if (answer.cancelled) {
    $("progress").value = 0;
    setStage("Stopped. Change the settings or run again.");
    return;
  }
  if (!answer.ok) {
    $("progress").value = 0;
    clearResult();
    setError(answer.error);
    setStage("The run did not complete.");
    return;
  }
  $("progress").value = 1;
  setStage("Done in " + seconds.toFixed(1) + " s.");
  document.body.dataset.runSeconds = seconds.toFixed(3);
  setWarnings(answer.warnings);
  showResult(answer);
}

// ---- the result ---------------------------------------------------------------------

function download(id, text, type) {
  const url = URL.createObjectURL(new Blob([text], { type }));
  state.downloads.push(url);
  $(id).href = url;
}

function planesTable(csv) {
  const table = $("planes");
  table.replaceChildren();
  const lines = csv.trim().split("\n");
  const header = lines[0].split(",");
  const head = document.createElement("tr");
  for (const h of header) {
    const th = document.createElement("th");
    th.textContent = h.replace(/_/g, " ");
    head.appendChild(th);
  }
  table.appendChild(head);
  const explainedColumn = header.indexOf("explained");
  for (const line of lines.slice(1)) {
    const cells = line.split(",");
    const tr = document.createElement("tr");
    if (cells[explainedColumn] === "no") tr.className = "unexplained";
    for (const c of cells) {
      const td = document.createElement("td");
      // Long fractions shown to 4 decimals; the downloaded CSV keeps every digit.
      td.textContent = /^-?\d+\.\d{5,}/.test(c) ? Number(c).toFixed(4) : c;
      tr.appendChild(td);
    }
    table.appendChild(tr);
  }
}

// No result on the page: none of the last one's axes, R, summary, figure, planes or
// download links stays beside files or settings it was not made from.
function clearResult() {
  for (const url of state.downloads) URL.revokeObjectURL(url);
  state.downloads = [];
  for (const id of ["result-sigma1", "result-sigma2", "result-sigma3", "result-R", "summary"]) $(id).textContent = "";
  for (const id of ["download-json", "download-svg", "download-csv"]) $(id).removeAttribute("href");
  $("figure").replaceChildren();
  $("planes").replaceChildren();
  $("results-section").hidden = true;
}

function showResult(answer) {
  clearResult();
  $("result-sigma1").textContent = answer.sigma[0];
  $("result-sigma2").textContent = answer.sigma[1];
  $("result-sigma3").textContent = answer.sigma[2];
  $("result-R").textContent = answer.R;
  $("summary").textContent = answer.summary;
  download("download-json", answer.json, "application/json");
  download("download-svg", answer.svg, "image/svg+xml");
  download("download-csv", answer.csv, "text/csv");
  // Drawn as an image: the SVG is the engine's, and an image runs no script.
  const figure = $("figure");
  figure.replaceChildren();
  const img = document.createElement("img");
  img.alt = "Stereonet, Mohr diagram and rank diagram of the result";
  img.src = $("download-svg").href;
  img.style.width = "100%";
  figure.appendChild(img);
  planesTable(answer.csv);
  $("results-section").hidden = false;
}

// ---- wiring -------------------------------------------------------------------------

async function setUp() {
  startWorker();
  try {
    await state.workerReady;
    const answer = await ask({ settings_table: true });
    if (!answer.ok) throw new Error(answer.error);
    buildSettingsForm(answer.settings);
  } catch (e) {
    setError("The engine could not start in this browser: " + e.message);
    return;
  }
  $("input-file").addEventListener("change", (e) => takeFileList(e.target.files));
  // A file dropped anywhere on the page is taken, not opened by the browser in its place.
  document.addEventListener("dragover", (e) => e.preventDefault());
  document.addEventListener("drop", (e) => {
    e.preventDefault();
    if (!state.busy) takeFileList(e.dataTransfer.files);
  });
  const zone = $("drop-zone");
  zone.addEventListener("dragover", (e) => {
    e.preventDefault();
    zone.classList.add("over");
  });
  zone.addEventListener("dragleave", () => zone.classList.remove("over"));
  zone.addEventListener("drop", () => zone.classList.remove("over"));
  for (const id of ["input-kind", "crystal-frame", "map-x", "map-y"]) {
    $(id).addEventListener("change", () => {
      if (id === "input-kind" && $(id).value === "classic") state.files = classicOrder(state.files);
      showFileNames();
      readFiles();
    });
  }
  $("run").addEventListener("click", run);
  $("cancel").addEventListener("click", cancelRun);
  const buttons = $("example-buttons");
  for (const example of JSON.parse(EXAMPLES)) {
    const b = document.createElement("button");
    b.type = "button";
    b.id = "example-" + example.id;
    b.textContent = example.label;
    b.title = example.note;
    b.addEventListener("click", () => {
      if (state.busy) return;
      $("input-file").value = "";
      useFiles(example.files.map((f) => ({ ...f })), example.kind, example);
    });
    buttons.appendChild(b);
  }
  busy(false);
}

setUp();

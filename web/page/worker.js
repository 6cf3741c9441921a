// The page's worker: it holds the engine and runs one request at a time, so that the page
// never waits on a computation. It follows the engine's script (createTavrinEngine) in the
// same text. Messages in: {id, request}. Messages out: {type: "ready"}, {type: "progress",
// stage, fraction, done, total} while a run goes on, and {type: "answer", id, answer}.
"use strict";

const engineReady = createTavrinEngine({
  onProgress(stage, fraction, done, total) {
    postMessage({ type: "progress", stage, fraction, done, total });
  },
  print() {},
  printErr() {},
});

engineReady.then(
  () => postMessage({ type: "ready" }),
  (failure) => postMessage({ type: "failed", message: String(failure) })
);

function runRequest(engine, request) {
  const text = JSON.stringify(request);
  const size = engine.lengthBytesUTF8(text) + 1;
  const input = engine._malloc(size);
  if (!input) return { ok: false, error: "The browser gave the engine no memory for the input files" };
  engine.stringToUTF8(text, input, size);
  const output = engine._tavrin_run(input);
  engine._free(input);
  if (!output) return { ok: false, error: "The browser gave the engine no memory for its answer" };
  const answer = engine.UTF8ToString(output);
  engine._tavrin_free(output);
  return JSON.parse(answer);
}

onmessage = async (event) => {
  const { id, request } = event.data;
  let answer;
  try {
    answer = runRequest(await engineReady, request);
  } catch (failure) {
    // Only the WebAssembly machine itself fails here (out of memory, say): the engine
    // catches its own errors.
    answer = { ok: false, error: "The engine stopped: " + String(failure && failure.message ? failure.message : failure) };
  }
  postMessage({ type: "answer", id, answer });
};

// Runs requests through the page's engine under Node, as the page's worker does:
//   node run_engine.js ENGINE_JS < requests (one JSON request a line)
// writes one JSON answer a line, in order, and the seconds each took on the error stream.
"use strict";
const fs = require("fs");

const createTavrinEngine = require(require("path").resolve(process.argv[2]));

createTavrinEngine({ print() {}, printErr() {} }).then((engine) => {
  const lines = fs.readFileSync(0, "utf8").split("\n").filter((l) => l.trim() !== "");
  for (const line of lines) {
    const size = engine.lengthBytesUTF8(line) + 1;
    const input = engine._malloc(size);
    engine.stringToUTF8(line, input, size);
    const started = performance.now();
    const output = engine._tavrin_run(input);
    process.stderr.write("seconds " + ((performance.now() - started) / 1000).toFixed(3) + "\n");
    engine._free(input);
    process.stdout.write(engine.UTF8ToString(output) + "\n");
    engine._tavrin_free(output);
  }
});

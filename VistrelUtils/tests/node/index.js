'use strict';

// Runs every test of this folder in one process. This is what scripts/test runs, as it names the folder without
// `--test`; `node --test` runs each file in a process of its own.

for (const name of require('node:fs').readdirSync(__dirname).sort()) {
  if (name.endsWith('.test.js')) require(`./${name}`);
}

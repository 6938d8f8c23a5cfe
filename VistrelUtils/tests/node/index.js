'use strict';

// Runs every test of this folder in one process. `node --test` would not do: it takes its children's results from
// standard output, where the conversions print their progress from other threads.

for (const name of require('node:fs').readdirSync(__dirname).sort()) {
  if (name.endsWith('.test.js')) require(`./${name}`);
}

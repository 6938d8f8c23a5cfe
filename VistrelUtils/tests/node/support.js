'use strict';

const { execFileSync, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { promisify } = require('node:util');

const root = path.resolve(__dirname, '../../..');
const opxTools = require(root);

/** The asynchronous functions, returning promises. */
const jobs = Object.fromEntries(Object.entries(opxTools).map(([name, entry]) => [name, promisify(entry)]));

/** A new folder that goes when the test `t` ends. */
function tempFolder(t) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'opxtools-'));
  t.after(() => fs.rmSync(folder, { recursive: true, force: true }));
  return folder;
}

/** Runs a program of the release build, such as a sample maker, and gives what it printed. */
function runProgram(name, args, options = {}) {
  return execFileSync(path.join(root, 'build/release', name), args, { encoding: 'utf8', ...options });
}

/** Runs `main(root, ...args)` in a Node process of its own, for what could end or disturb this one. */
function runInChild(main, ...args) {
  const script = `(${main})(...${JSON.stringify([root, ...args])})`;
  return spawnSync(process.execPath, ['-e', script], { encoding: 'utf8' });
}

module.exports = { root, opxTools, jobs, tempFolder, runProgram, runInChild };

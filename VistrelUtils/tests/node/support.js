'use strict';

const { execFileSync, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { promisify } = require('node:util');

const root = path.resolve(__dirname, '../../..');
const opxTools = require(root);

// Under `node --test` this process sends the runner its results on standard output, where the jobs print too. Node
// 20's runner takes whatever follows a result for another, unchecked, and reads a length from it: a line such as
// "Küche 北/Ost; …" gives a negative one, and the file fails with "Unable to deserialize cloned data". So a turn's
// results go out in one write that ends in line breaks, which make any length read there too large to wait for.
// The programs that a test starts inherit the variable, not the runner, and keep their standard output as it is.
if (process.env.NODE_TEST_CONTEXT === 'child-v8' && require.main?.filename.endsWith('.test.js')) {
  const { stdout } = process;
  const write = stdout.write.bind(stdout);
  const results = [];
  const flush = () => results.length > 0 && write(Buffer.concat([...results.splice(0), Buffer.from('\n\n\n')]));
  stdout.write = (chunk, ...rest) => {
    if (!Buffer.isBuffer(chunk)) return write(chunk, ...rest);
    if (results.push(chunk) === 1) setImmediate(flush);
    return true;
  };
  process.on('exit', flush);
}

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

/** The program in which the module decodes JPEG XR. */
const helperName = 'jxr-decoder';

/** The helpers and zombies among the children of process `pid`, and its memory files and descriptors. */
function traces(pid = process.pid) {
  let helpers = 0;
  let zombies = 0;
  for (const name of fs.readdirSync('/proc').filter((entry) => /^\d+$/.test(entry))) {
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
    } catch {
      continue; // It has ended since the folder was read.
    }
    const [, command, state, parent] = stat.match(/^\d+ \((.*)\) (\S+) (\d+)/s);
    if (Number(parent) !== pid) continue;
    if (state === 'Z') ++zombies;
    else if (command === helperName) ++helpers;
  }
  const descriptors = fs.readdirSync(`/proc/${pid}/fd`);
  const link = (descriptor) => {
    try {
      return fs.readlinkSync(`/proc/${pid}/fd/${descriptor}`);
    } catch {
      return '';
    }
  };
  const memoryFiles = descriptors.filter((descriptor) => link(descriptor).startsWith('/memfd:jxr')).length;
  return { helpers, zombies, memoryFiles, descriptors: descriptors.length };
}

/** Runs `main(root, ...args)` in a Node process of its own, for what could end or disturb this one. */
function runInChild(main, ...args) {
  const script = `(${main})(...${JSON.stringify([root, ...args])})`;
  return spawnSync(process.execPath, ['-e', script], { encoding: 'utf8' });
}

module.exports = { root, opxTools, jobs, tempFolder, runProgram, runInChild, helperName, traces };

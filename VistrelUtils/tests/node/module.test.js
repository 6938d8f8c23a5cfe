'use strict';

const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');

const { root, opxTools, tempFolder, runInChild } = require('./support');

const never = () => assert.fail('a call that throws must not call back');
const callback = (position) => [never, `${position} argument must be a callback( error, data ) function`];
const header = [[1], 'First argument must be array header'];
const length = [1, 'Second argument must be number header.length'];
const password = ['secret', 'Third argument must be string password'];
const file = ['in', 'First argument must be string source file path'];
const folder = ['in', 'First argument must be string source directory path'];
const destination = ['out', 'Second argument must be string destinaion directory path'];
const headerUsage = 'Expects args: header-string, header.length-number,';
const needs = 'Wrong number of arguments, needs:';

/** Per function: the message for too few arguments, then each parameter's good value and complaint. */
const signatures = {
  validateHeader: [`${headerUsage} callback-fn()`, header, length, callback('Third')],
  authenticateHeader: [`${headerUsage} password-string, callback-fn()`, header, length, password, callback('Fourth')],
  isExpired: [`${headerUsage} callback-fn()`, header, length, callback('Third')],
  extractVistrelData: [`${needs} path-src-file, path-dest-dir, callback-fn()`, file, destination, callback('Third')],
  extractVistrelDataWithPassword: [
    `${needs} path-src-file, path-dest-dir, password, callback-fn()`,
    file,
    destination,
    password,
    callback('Fourth'),
  ],
  createOpxFileFromVistrelFolder: [
    `${needs} path-src-dir, path-out-dir, path-dst-file, path-tmp-dir, callback-fn()`,
    folder,
    ['out', 'Second argument must be string destination directory path'],
    ['file', 'Third argument must be string destination file path'],
    ['temp', 'Fourth argument must be string temporary directory path'],
    callback('Fifth'),
  ],
  extractKroTrek: [`${needs} path-src-dir, path-dest-dir, callback-fn()`, folder, destination, callback('Third')],
};

test('the package gives eight nameless functions, and the library exports only its registration', () => {
  assert.deepEqual(Object.keys(opxTools), [...Object.keys(signatures), 'halfToFloat']);
  assert.ok(Object.values(opxTools).every((entry) => entry.name === ''));

  const library = path.join(root, 'build/release/opxTools.node');
  const symbols = (which) => execFileSync('nm', ['-D', '-j', which, library], { encoding: 'utf8' }).trim().split('\n');
  assert.deepEqual(symbols('--defined-only').sort(), ['_register_opxTools_', 'napi_register_module_v1']);
  // Node's symbols are left open, so the linker does not notice when one of ours is.
  assert.deepEqual(symbols('--undefined-only').filter((symbol) => symbol.includes('3Tav')), []);
});

test('a missing build says what to run', (t) => {
  const copy = path.join(tempFolder(t), 'index.js');
  fs.copyFileSync(path.join(root, 'index.js'), copy);
  assert.throws(() => require(copy), /Run .*scripts\/build/);
});

test('the first wrong argument is thrown at once', () => {
  for (const [name, [usage, ...parameters]] of Object.entries(signatures)) {
    const good = parameters.map(([value]) => value);
    const refuses = (args, message) => assert.throws(() => opxTools[name](...args), { name: 'Error', message }, name);

    refuses(good.slice(0, -1), usage);
    parameters.forEach(([value, complaint], position) => {
      refuses([...good].fill(Buffer.alloc(1), position), complaint);
      if (typeof value === 'string') refuses(good.with(position, `${value}\0more`), /NUL/);
    });
  }
});

test('reading a header stops at the first element that is not a number', () => {
  const throwing = Object.defineProperty([], 0, { get: () => assert.fail('from the getter') });
  const watched = Object.defineProperty([1, 'two'], 2, { get: () => assert.fail('read too far') });
  assert.throws(() => opxTools.validateHeader([1, 2], 2 ** 31 - 1, never), /number was expected/);
  assert.throws(() => opxTools.isExpired(watched, 3, never), /number was expected/);
  assert.throws(() => opxTools.authenticateHeader(throwing, 1, '', never), /from the getter/);
});

test('a callback gets undefined and a result, or an Error alone', async (t) => {
  const answer = (name, ...args) => new Promise((resolve) => opxTools[name](...args, (...given) => resolve(given)));

  for (const count of [3, 0, -1]) {
    const given = await answer('validateHeader', [1, 2, 300], count);
    assert.equal(JSON.stringify(given), '[null,{"isValid":false,"hasExpiration":false,"hasPassword":false}]');
    assert.equal(given[0], undefined);
  }
  const [error, ...rest] = await answer('isExpired', [1], 1);
  assert.ok(error instanceof Error);
  assert.deepEqual(rest, []);

  // Asking for a link to itself is an error of the file system, which the converter throws.
  const loop = path.join(tempFolder(t), 'loop');
  fs.symlinkSync(loop, loop);
  assert.deepEqual(await answer('extractVistrelData', 'in', loop), [
    new Error('Failed to extract Vistrel data from OPX file!'),
  ]);
});

test('halfToFloat is exact for every bit pattern', () => {
  for (let code = 0; code < 65536; ++code) {
    const [exponent, fraction] = [(code >> 10) & 31, (code & 1023) / 1024];
    let magnitude = exponent === 0 ? fraction * 2 ** -14 : (1 + fraction) * 2 ** (exponent - 15);
    if (exponent === 31) magnitude = fraction ? NaN : Infinity;
    assert.equal(opxTools.halfToFloat(code >> 8, code & 255), code >> 15 ? -magnitude : magnitude);
  }
  assert.equal(opxTools.halfToFloat(123, 255), 65504);
  assert.equal(opxTools.halfToFloat(257, 256), 3.0517578125e-5);
  assert.throws(() => opxTools.halfToFloat(1), new TypeError('Wrong number of arguments, Expects two uint8_t'));
  assert.throws(() => opxTools.halfToFloat(1, '2'), new TypeError('Incorrect argument types, Expects uint8_t'));
});

test('the module loads in one worker thread after another', () => {
  const child = runInChild(async (packageRoot) => {
    const { Worker } = require('node:worker_threads');
    const script = `require(${JSON.stringify(packageRoot)}).validateHeader([], 0, (_, r) => console.log(r.isValid))`;
    for (let round = 0; round < 3; ++round) {
      await require('node:events').once(new Worker(script, { eval: true }), 'exit');
    }
  });
  assert.deepEqual([child.status, child.stdout, child.stderr], [0, 'false\nfalse\nfalse\n', '']);
});

'use strict';

// Damages one file of a sample input at a time. DAMAGE_ROUNDS=2000 makes a long search of it.

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');

const { conversions, makeInputs, filesOf } = require('./conversions');
const { tempFolder } = require('./support');

const rounds = Number(process.env.DAMAGE_ROUNDS ?? 24);

/** Gives the same series of numbers below `limit` in every run. */
function makeDice(state) {
  return (limit) => {
    state = (state * 48271) % 2147483647;
    return state % limit;
  };
}

/** Ways to damage a file, whose bytes are the characters of a latin1 text. */
function makeDamages(roll) {
  const pick = (list) => list[roll(list.length)];
  const splice = (text, at, length, insert) => text.slice(0, at) + insert + text.slice(at + length);
  const replaceOne = (text, pattern, inserts) => {
    const matches = [...text.matchAll(pattern)];
    if (matches.length === 0) return text;
    const match = pick(matches);
    return splice(text, match.index, match[0].length, pick(inserts));
  };
  const truncate = (text) => text.slice(0, roll(text.length));
  const flipBit = (text, within = text.length) => {
    const at = roll(Math.min(within, text.length));
    return splice(text, at, 1, String.fromCharCode(text.charCodeAt(at) ^ (1 << roll(8))));
  };

  const numbers = ['-1', '0', '40000', '2147483647', '4294967296', '1e308', '-1e999', '99999999999999999999', 'null'];
  const names = ['', '..', '../escaped', '../../escaped.png', '/', 'x'.repeat(5000), '%s%n'];
  const nests = ['<a>'.repeat(100000), '['.repeat(100000), '{"a":'.repeat(100000)];
  return {
    binary: [truncate, flipBit, (text) => flipBit(text, 64), (text) => splice(text, roll(200), 3, '\xff\xff\x7f')],
    text: [
      truncate,
      flipBit,
      (text) => replaceOne(text, /-?\d+(\.\d+)?/g, numbers),
      (text) => replaceOne(text, /(?<=(=|: ?)")[^"]*(?=")|(?<=>)[^<\s][^<]*/g, names),
      (text) => replaceOne(text, /^.*\n/gm, ['']),
      (text) => replaceOne(text, /(?<=[>:[])/g, nests),
    ],
  };
}

for (const [kind, convert] of Object.entries(conversions)) {
  test(`every call on a damaged ${kind} is answered, and stays in its folder`, async (t) => {
    const folder = tempFolder(t);
    const input = (await makeInputs(folder))[kind];
    const job = path.join(folder, 'job');
    fs.mkdirSync(job);
    const surroundings = fs.readdirSync(folder);

    // One file stands for all that differ from it only in their numbers, so that the faces do not crowd out the rest.
    const files = filesOf(input).filter((file) => fs.statSync(file).size > 0);
    const family = (file) => path.basename(file).replace(/[\d_]|left|right|front|back|top|bottom/gi, '');
    const families = [...new Set(files.map(family))];
    const roll = makeDice(kind.length);
    const damages = makeDamages(roll);

    for (let round = 0; round < rounds; ++round) {
      const wantsText = round % 3 !== 0;
      const isText = (name) => /\.(xml|json)$/.test(name);
      const fitting = families.filter((name) => isText(name) === wantsText || families.length === 1);
      const chosen = fitting[roll(fitting.length)];
      const members = files.filter((file) => family(file) === chosen);
      const file = members[roll(members.length)];
      const ways = isText(file) ? damages.text : damages.binary;

      const original = fs.readFileSync(file, 'latin1');
      const damaged = ways[roll(ways.length)](original);
      fs.writeFileSync(file, damaged, 'latin1');
      const output = path.join(job, 'output');
      const error = await convert(input, output).then(() => undefined, (reason) => reason);
      fs.writeFileSync(file, original, 'latin1');

      const context = `round ${round}, ${file}`;
      fs.rmSync(output, { recursive: true, force: true });
      assert.deepEqual([fs.readdirSync(job), fs.readdirSync(folder)], [[], surroundings], context);
      // A project file has checksums over all its bytes, so no damage may pass for a success.
      if (kind === 'project' && damaged !== original) assert.ok(error instanceof Error, context);
    }
  });
}

'use strict';

// A host whose memory runs out while it runs several jobs at once.

const assert = require('node:assert/strict');
const { spawn } = require('node:child_process');
const { once } = require('node:events');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { test } = require('node:test');

const { makeInputs } = require('./conversions');
const { root, tempFolder } = require('./support');

/**
 * Runs, in a Node of its own, a burst of two jobs of each kind at once while `failFrom` arms the failing allocator
 * (see testing/Allocation), then one more extraction. Gives what the child reports, with what it printed.
 */
async function runBurst(inputs, output, failFrom) {
  const main = async (helper, support, inputs, output) => {
    const fs = require('node:fs');
    const { conversions, fingerprint } = require(helper);
    const { traces } = require(support);
    const kinds = ['package', 'project', 'viewer', 'package', 'project', 'viewer'];
    const outcome = (job) => job.then(() => 'success', (error) => error.message);

    fs.mkdirSync(output);
    process.kill(process.pid, 'SIGUSR2');
    const burst = await Promise.all(kinds.map((kind, at) => outcome(conversions[kind](inputs[kind], `${output}/${at}`))));
    process.kill(process.pid, 'SIGUSR2');
    const after = await outcome(conversions.project(inputs.project, `${output}/after`));
    // A project file holds ids drawn at random, so it is known by the folder that it gives.
    const made = [];
    for (const [at, result] of burst.entries()) {
      const place = `${output}/${at}`;
      if (result === 'success' && kinds[at] === 'viewer') await conversions.project(`${place}/made.opx`, `${place}-back`);
      made.push(result !== 'success' ? null : fingerprint(kinds[at] === 'viewer' ? `${place}-back` : place));
    }
    const { helpers, zombies, memoryFiles } = traces();
    console.error(JSON.stringify({ burst, after, made, leftBehind: { helpers, zombies, memoryFiles } }));
  };
  const helpers = [require.resolve('./conversions'), require.resolve('./support')];
  const script = `(${main})(...${JSON.stringify([...helpers, inputs, output])})`;
  const env = {
    ...process.env,
    LD_PRELOAD: path.join(root, 'build/release/failing-allocator.so'),
    ...(failFrom === undefined ? {} : { FAILING_ALLOCATOR_FROM: `${failFrom}` }),
  };
  // Without the engine's helper threads, whose memory failing would end the process for reasons of its own.
  const child = spawn(process.execPath, ['--single-threaded', '-e', script], { env });
  let stdout = '';
  let stderr = '';
  child.stdout.on('data', (data) => (stdout += data));
  child.stderr.on('data', (data) => (stderr += data));
  const [status, signal] = await once(child, 'close');
  const lines = stderr.split('\n');
  const report = lines.find((line) => line.startsWith('{'));
  const counted = /failing-allocator: (\d+) allocations counted/.exec(stderr);
  const said = lines.filter((line) => !line.startsWith('{')).join('\n');
  return { status, signal, stdout, said, counted: counted && Number(counted[1]), ...(report && JSON.parse(report)) };
}

test('wherever memory runs out in jobs at once, the host lives, and each job fails saying so or succeeds whole', async (t) => {
  const folder = tempFolder(t);
  const inputs = await makeInputs(folder, 64);

  const reference = await runBurst(inputs, path.join(folder, 'reference'));
  assert.deepEqual([reference.status, reference.burst, reference.after], [0, Array(6).fill('success'), 'success']);
  assert.ok(reference.counted > 1000, reference.said);

  // From the first allocation of the jobs' threads on to nearly the last, at steps that grow.
  const points = [];
  for (let point = 0; point < reference.counted; point = Math.max(point + 1, Math.floor(point * 1.5))) {
    points.push(point);
  }
  const results = new Map();
  const next = async () => {
    for (let point; (point = points.shift()) !== undefined; ) {
      results.set(point, await runBurst(inputs, path.join(folder, `from-${point}`), point));
    }
  };
  await Promise.all(Array.from({ length: Math.min(os.availableParallelism(), 8) }, next));

  for (const [point, result] of [...results].sort(([a], [b]) => a - b)) {
    const context = `failing from allocation ${point}: ${JSON.stringify(result.burst)}\n${result.said}`;
    assert.deepEqual([result.status, result.signal], [0, null], context);
    assert.deepEqual(result.leftBehind, { helpers: 0, zombies: 0, memoryFiles: 0 }, context);
    assert.equal(result.after, 'success', context);
    const failures = result.burst.filter((outcome) => outcome !== 'success');
    // Each failure's line, which may follow a text that the job printed without a line feed.
    const lines = result.stdout.split(/^/m);
    const saying = (text) => lines.filter((line) => line.endsWith(`${text} The job ran out of memory.\n`)).length;
    assert.equal(saying(''), failures.length, context);
    for (const failure of failures) {
      assert.equal(saying(failure), failures.filter((other) => other === failure).length, context);
    }
    result.made.forEach((made, at) => made && assert.deepEqual(made, reference.made[at], `${context}: job ${at}`));
  }
});

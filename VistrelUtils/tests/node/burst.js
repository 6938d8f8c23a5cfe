'use strict';

// A host whose memory runs out while it runs several jobs at once: a burst of two jobs of each kind, then one more
// extraction, in a Node of its own with the failing allocator preloaded (see testing/Allocation). The memory test
// runs it at points of its own, and scripts/sweep-memory at points drawn at random.

const { spawn } = require('node:child_process');
const { once } = require('node:events');
const path = require('node:path');

const { root } = require('./support');

const kinds = ['package', 'project', 'viewer', 'package', 'project', 'viewer'];

/** The settings of the allocator besides the point: every allocation fails from the point on, or that one alone. */
const modes = { from: {}, alone: { FAILING_ALLOCATOR_COUNT: '1' } };

const memoryLine = ' The job ran out of memory.\n';

/** Runs in the child: the burst while the allocator is armed, the later extraction, and what each job wrote. */
async function main(helper, support, kinds, inputs, output) {
  const fs = require('node:fs');
  const { conversions, fingerprint } = require(helper);
  const { traces } = require(support);
  const outcome = (job) => job.then(() => 'success', (error) => error.message);

  fs.mkdirSync(output);
  process.kill(process.pid, 'SIGUSR2');
  const burst = await Promise.all(kinds.map((kind, at) => outcome(conversions[kind](inputs[kind], `${output}/${at}`))));
  process.kill(process.pid, 'SIGUSR2');
  const outcomes = [...burst, await outcome(conversions.project(inputs.project, `${output}/after`))];
  // A project file holds ids drawn at random, so it is known by the folder that it gives, which is made while the
  // other folders are read.
  const made = await Promise.all(
    outcomes.map(async (result, at) => {
      const place = `${output}/${at < kinds.length ? at : 'after'}`;
      if (result !== 'success') return null;
      try {
        if (kinds[at] !== 'viewer') return fingerprint(place);
        await conversions.project(`${place}/made.opx`, `${place}-back`);
        return fingerprint(`${place}-back`);
      } catch (error) {
        return { error: error.message };
      }
    })
  );
  const { helpers, zombies, memoryFiles } = traces();
  console.error(JSON.stringify({ outcomes, made, leftBehind: { helpers, zombies, memoryFiles } }));
}

/**
 * Runs the burst with the allocator failing at `point` in `mode`, or nowhere without a point, in a child whose
 * working folder is `cwd`, in a process group of its own if `detached`. A child that takes longer than `timeout` ms
 * is ended by SIGABRT, which leaves a core where the system keeps them. Gives what the child reports, with what it
 * printed.
 */
async function runBurst(inputs, output, { point, mode = 'from', cwd, detached, timeout = 120_000 } = {}) {
  const helpers = [require.resolve('./conversions'), require.resolve('./support')];
  const script = `(${main})(...${JSON.stringify([...helpers, kinds, inputs, output])})`;
  const env = {
    ...process.env,
    LD_PRELOAD: path.join(root, 'build/release/failing-allocator.so'),
    ...(point === undefined ? {} : { FAILING_ALLOCATOR_FROM: `${point}`, ...modes[mode] }),
  };
  // Without the engine's helper threads, whose memory failing would end the process for reasons of its own.
  const child = spawn(process.execPath, ['--single-threaded', '-e', script], { env, cwd, detached });
  let stdout = '';
  let stderr = '';
  child.stdout.on('data', (data) => (stdout += data));
  child.stderr.on('data', (data) => (stderr += data));
  let hung = false;
  const timer = setTimeout(() => {
    hung = true;
    child.kill('SIGABRT');
  }, timeout);
  const [status, signal] = await once(child, 'close');
  clearTimeout(timer);
  const lines = stderr.split('\n');
  const report = lines.find((line) => line.startsWith('{'));
  const counted = /failing-allocator: (\d+) allocations counted/.exec(stderr);
  const said = lines.filter((line) => !line.startsWith('{')).join('\n');
  return {
    pid: child.pid,
    status,
    signal,
    hung,
    stdout,
    said,
    counted: counted && Number(counted[1]),
    ...(report && JSON.parse(report)),
  };
}

/** The name of job `at` in the reports. */
const jobName = (at) => (at < kinds.length ? `job ${at} (${kinds[at]})` : 'the later extraction');

/** The files whose bytes differ between two fingerprints, or that only one of them has, which it says. */
function differingFiles(made, reference) {
  const hashes = (entries) => new Map(entries.map((entry) => entry.split(/ (?=\S+$)/)));
  const [ours, theirs] = [hashes(made), hashes(reference)];
  const names = [...new Set([...ours.keys(), ...theirs.keys()])].sort();
  const shown = (name) => (!ours.has(name) ? `${name} (missing)` : !theirs.has(name) ? `${name} (extra)` : name);
  return names.filter((name) => ours.get(name) !== theirs.get(name)).map(shown);
}

/**
 * What went wrong in a burst, against the burst that ran without failures: a list of `{ fault, job?, files? }`,
 * empty when the host lived, left nothing behind, and each job either failed with its memory line or wrote what
 * it wrote in the reference.
 */
function faultsOf(result, reference) {
  // A child that dies by itself while the kernel writes its core may outlast its time, but keeps its signal.
  if (result.hung && result.signal === 'SIGABRT') return [{ fault: 'hung' }];
  if (result.signal) return [{ fault: 'died', signal: result.signal }];
  if (result.status !== 0 || !result.outcomes) return [{ fault: 'exited', status: result.status }];
  const faults = [];
  const { helpers, zombies, memoryFiles } = result.leftBehind;
  if (helpers || zombies || memoryFiles) faults.push({ fault: 'left behind', ...result.leftBehind });

  // Each failure's line may follow a text that its job printed without a line feed, and may end with another
  // failure's text, so the longest texts take their lines first.
  const lines = result.stdout.split(/^/m).filter((line) => line.endsWith(memoryLine));
  const failed = [...result.outcomes.keys()].filter((at) => result.outcomes[at] !== 'success');
  failed.sort((a, b) => result.outcomes[b].length - result.outcomes[a].length);
  for (const at of failed) {
    const line = lines.findIndex((line) => line.endsWith(`${result.outcomes[at]}${memoryLine}`));
    if (line >= 0) lines.splice(line, 1);
    else if (at < kinds.length) faults.push({ fault: 'no memory line', job: jobName(at), error: result.outcomes[at] });
  }
  if (lines.length) faults.push({ fault: 'stray memory lines', lines });
  if (result.outcomes[kinds.length] !== 'success') {
    faults.push({ fault: 'later job failed', error: result.outcomes[kinds.length] });
  }

  for (const [at, made] of result.made.entries()) {
    if (made?.error) faults.push({ fault: 'differs', job: jobName(at), error: made.error });
    const files = Array.isArray(made) && differingFiles(made, reference.made[at]);
    if (files?.length) faults.push({ fault: 'differs', job: jobName(at), files });
  }
  return faults;
}

/** A fault in a line, with the first of its files. */
function describe({ fault, job, files, ...details }) {
  const more = files?.length > 8 ? ' ...' : '';
  const shown = files && `${files.length} files: ${files.slice(0, 8).join(', ')}${more}`;
  const said = Object.entries(details).map(([name, value]) => `${name} ${JSON.stringify(value)}`);
  return [fault, job, shown, ...said].filter(Boolean).join(', ');
}

module.exports = { modes, runBurst, faultsOf, describe };

/*
 * Exercises the objects a host hands to a plug-in, mostly through the calls the plug-in would
 * make. The tests hold them in IPtr through owned(), which takes over the reference that new
 * starts with. Run-loop tests turn the loop themselves with runUntil or runFor, so descriptor and
 * timer callbacks happen inside those calls, on the test's thread. PipeReader, Ticker and Recorder
 * stand in for the plug-in's side and note what reached them.
 */
#include "host/connection_proxy.h"
#include "host/host_application.h"
#include "host/memory_stream.h"
#include "host/messages.h"
#include "host/plug_frame.h"
#include "host/process_buffers.h"
#include "host/run_loop.h"
#include "host/uncounted_run_loop.h"

#include <gtest/gtest.h>

#include <thread>
#include <unistd.h>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace ostra::host;

// Reads and writes share one position, so each step starts where the one before it stopped and the
// order of the calls matters.
TEST(MemoryStream, ReadsWritesAndSeeks)
{
    IPtr<MemoryStream> s = owned(new MemoryStream());
    char abc[] = "abcdef";
    int32 n = 0;
    ASSERT_EQ(s->write(abc, 6, &n), kResultOk);
    EXPECT_EQ(n, 6);
    int64 pos = -1;
    ASSERT_EQ(s->seek(2, IBStream::kIBSeekSet, &pos), kResultOk);
    EXPECT_EQ(pos, 2);
    char out[8] = {};
    // Eight bytes are asked for at position 2 of 6, so 4 arrive. The zeroed buffer ends the text
    // for the comparison.
    ASSERT_EQ(s->read(out, 8, &n), kResultOk);
    EXPECT_EQ(n, 4); // a short read at the end is no error
    EXPECT_STREQ(out, "cdef");
    ASSERT_EQ(s->read(out, 8, &n), kResultOk);
    EXPECT_EQ(n, 0);

    // writing past the end fills the gap with zeros
    ASSERT_EQ(s->seek(2, IBStream::kIBSeekEnd, nullptr), kResultOk);
    // The position is 6 + 2 = 8, so one byte written there makes the size 9 and leaves bytes 6 and
    // 7 as the gap.
    ASSERT_EQ(s->write(abc, 1, nullptr), kResultOk);
    EXPECT_EQ(s->bytes().size(), 9u);
    EXPECT_EQ(s->bytes()[6], 0);

    EXPECT_EQ(s->seek(-1, IBStream::kIBSeekSet, nullptr), kInvalidArgument);
    EXPECT_EQ(s->seek(0, 7, nullptr), kInvalidArgument);
    EXPECT_EQ(s->read(out, -1, nullptr), kInvalidArgument);
    EXPECT_EQ(s->tell(nullptr), kInvalidArgument);

    // The query starts from the IBStream side, as in a plug-in that was handed only that
    // interface.
    IPtr<ISizeableStream> sizeable = FUnknownPtr<ISizeableStream>(static_cast<IBStream*>(s.get()));
    ASSERT_TRUE(sizeable);
    int64 size = 0;
    sizeable->getStreamSize(size);
    EXPECT_EQ(size, 9);
    // Shrinking keeps the front of the data and drops the rest.
    sizeable->setStreamSize(3);
    EXPECT_EQ(s->text(), "abc");
}

TEST(HostAttributeList, KeepsTypedValues)
{
    IPtr<HostAttributeList> a = owned(new HostAttributeList());
    a->setInt("reset", 1);
    a->setFloat("rate", 48000.5);
    a->setString("Text", u"hello");
    const unsigned char bytes[] = {1, 2, 3};
    a->setBinary("json", bytes, 3);
    // Null with size 0 is a valid empty value and can be read back; null with a size of 4 is
    // refused below.
    a->setBinary("empty", nullptr, 0);

    int64 i = 0;
    double d = 0;
    EXPECT_EQ(a->getInt("reset", i), kResultTrue);
    EXPECT_EQ(i, 1);
    EXPECT_EQ(a->getFloat("rate", d), kResultTrue);
    EXPECT_EQ(d, 48000.5);
    EXPECT_EQ(a->getInt("rate", i), kResultFalse); // another type
    EXPECT_EQ(a->getInt("absent", i), kResultFalse);

    TChar small[3];
    // The size counts bytes, not characters: 6 bytes hold three 16-bit units, so two letters and
    // the end mark fit.
    EXPECT_EQ(a->getString("Text", small, sizeof(small)), kResultTrue);
    EXPECT_EQ(std::u16string(small), u"he"); // cut, terminated

    const void* data = nullptr;
    uint32 size = 0;
    ASSERT_EQ(a->getBinary("json", data, size), kResultTrue);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(static_cast<const unsigned char*>(data)[2], 3);
    ASSERT_EQ(a->getBinary("empty", data, size), kResultTrue);
    EXPECT_EQ(size, 0u);
    EXPECT_NE(data, nullptr);

    EXPECT_EQ(a->setInt(nullptr, 1), kInvalidArgument);
    EXPECT_EQ(a->setBinary("x", nullptr, 4), kInvalidArgument);
}

TEST(HostApplication, MakesMessagesAndAttributeListsOnly)
{
    IPtr<RunLoop> loop = owned(new RunLoop());
    IPtr<HostApplication> host = owned(new HostApplication(u"Test Host", loop));
    String128 name{};
    ASSERT_EQ(host->getName(name), kResultOk);
    EXPECT_EQ(std::u16string(name), u"Test Host");

    TUID messageId;
    // createInstance takes ids as raw 16-byte arrays, so the FUID is converted first. The same id
    // serves as class and as interface.
    IMessage::iid.toTUID(messageId);
    void* obj = nullptr;
    ASSERT_EQ(host->createInstance(messageId, messageId, &obj), kResultTrue);
    // The new object comes with one reference for the caller, which owned() takes without adding
    // another. The cast from void* is right only because IMessage is the interface that was asked
    // for.
    IPtr<IMessage> message = owned(static_cast<IMessage*>(obj));
    EXPECT_EQ(message->getMessageID(), nullptr);
    message->setMessageID("ostra.ping");
    EXPECT_STREQ(message->getMessageID(), "ostra.ping");
    ASSERT_NE(message->getAttributes(), nullptr);

    TUID viewId;
    IPlugView::iid.toTUID(viewId);
    // A non-null start value shows that a refusal clears the pointer, so a caller that skips the
    // result code doesn't use a stale one.
    obj = &name;
    EXPECT_EQ(host->createInstance(viewId, viewId, &obj), kResultFalse);
    EXPECT_EQ(obj, nullptr);

    // the context also leads to the run loop, as the factory's host context does
    FUnknownPtr<Linux::IRunLoop> reached(static_cast<IHostApplication*>(host.get()));
    EXPECT_EQ(reached.get(), static_cast<Linux::IRunLoop*>(loop.get()));
}

TEST(ParameterChanges, QueuesPointsInOrderAndReusesQueues)
{
    IPtr<ParameterChanges> changes = owned(new ParameterChanges());
    int32 index = -1;
    IParamValueQueue* a = changes->addParameterData(5, index);
    EXPECT_EQ(index, 0);
    // A known id gets its existing queue back, so one block never holds two queues for one
    // parameter.
    EXPECT_EQ(changes->addParameterData(5, index), a);
    changes->addParameterData(9, index);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(changes->getParameterCount(), 2);
    EXPECT_EQ(changes->getParameterData(2), nullptr);

    a->addPoint(30, 0.3, index);
    // Offset 10 comes after 30 but sorts before it: it takes index 0 and 30 moves to index 1,
    // where its value is later replaced.
    a->addPoint(10, 0.1, index);
    EXPECT_EQ(index, 0);
    a->addPoint(30, 0.35, index); // same offset replaces
    ASSERT_EQ(a->getPointCount(), 2);
    int32 offset = 0;
    ParamValue value = 0;
    a->getPoint(1, offset, value);
    EXPECT_EQ(offset, 30);
    EXPECT_EQ(value, 0.35);
    EXPECT_EQ(a->getPoint(2, offset, value), kResultFalse);

    changes->clear();
    EXPECT_EQ(changes->getParameterCount(), 0);
    IParamValueQueue* again = changes->addParameterData(7, index);
    // clear() keeps the queue objects for reuse. The pointer got for id 5 now serves id 7, so a
    // queue pointer must not be used as the old parameter's after clear().
    EXPECT_EQ(again, a);
    EXPECT_EQ(again->getParameterId(), 7u);
    EXPECT_EQ(again->getPointCount(), 0);
}

namespace {

// Reads a single byte per callback, so "aq" needs two calls: the loop must call again while data
// is left. The loop is a plain pointer and must outlive the registration.
class PipeReader : public RefCounted<Linux::IEventHandler> {
public:
    PipeReader(RunLoop* runLoop, int fd) : loop(runLoop), readFd(fd) {}
    void PLUGIN_API onFDIsSet(Linux::FileDescriptor fd) override
    {
        char c = 0;
        if (::read(fd, &c, 1) == 1)
            received.push_back(c);
        // The loop has to bear a handler being removed while it is calling that handler.
        if (c == 'q')
            loop->unregisterEventHandler(this); // leaving from inside the callback
    }
    RunLoop* loop;
    int readFd;
    std::string received;
};

class Ticker : public RefCounted<Linux::ITimerHandler> {
public:
    void PLUGIN_API onTimer() override { ++ticks; }
    int ticks = 0;
};

} // namespace

TEST(RunLoop, RunsDescriptorHandlersAndTimers)
{
    IPtr<RunLoop> loop = owned(new RunLoop());
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    IPtr<PipeReader> reader = owned(new PipeReader(loop, fds[0]));
    IPtr<Ticker> ticker = owned(new Ticker());

    EXPECT_EQ(loop->registerEventHandler(reader, fds[0]), kResultTrue);
    EXPECT_EQ(loop->registerEventHandler(nullptr, fds[0]), kInvalidArgument);
    EXPECT_EQ(loop->registerTimer(ticker, 0), kInvalidArgument);
    EXPECT_EQ(loop->registerTimer(ticker, 2), kResultTrue);

    ASSERT_EQ(::write(fds[1], "aq", 2), 2);
    // Both conditions must hold within 2 seconds. Three ticks at 2 ms take about 6 ms, so the
    // limit is only reached when something is broken.
    EXPECT_TRUE(loop->runUntil([&] { return reader->received == "aq" && ticker->ticks >= 3; },
                               std::chrono::milliseconds(2000)));
    EXPECT_EQ(loop->eventHandlerCount(), 0u);
    // The reader has already removed itself, and removing it again is answered with kResultFalse.
    EXPECT_EQ(loop->unregisterEventHandler(reader), kResultFalse);

    ASSERT_EQ(::write(fds[1], "b", 1), 1);
    loop->runFor(std::chrono::milliseconds(5));
    EXPECT_EQ(reader->received, "aq"); // no longer watched

    EXPECT_EQ(loop->unregisterTimer(ticker), kResultTrue);
    const int ticks = ticker->ticks;
    // Six milliseconds span three periods of the timer, enough for one still registered to show
    // itself.
    loop->runFor(std::chrono::milliseconds(6));
    EXPECT_EQ(ticker->ticks, ticks);
    ::close(fds[0]);
    ::close(fds[1]);
}

// The loop as some hosts hand it: no query answered, no reference counted,
// reached through the frame; its timers run on the RunLoop beneath.
TEST(UncountedRunLoop, AnswersNoQueryCountsNothingAndRunsTimers)
{
    IPtr<RunLoop> loop = owned(new RunLoop());
    // A plain pointer, because this object counts no references and an IPtr could not keep it
    // alive.
    UncountedRunLoop* handed = UncountedRunLoop::over(loop);
    EXPECT_EQ(UncountedRunLoop::over(loop), handed) << "one object for one loop";
    for (const FUID* iid : {&Linux::IRunLoop::iid, &FUnknown::iid}) {
        // Set to a non-null value so that the refusal can be seen to clear it.
        void* obj = handed;
        EXPECT_EQ(handed->queryInterface(iid->toTUID(), &obj), kNoInterface);
        EXPECT_EQ(obj, nullptr);
    }
    EXPECT_EQ(handed->queries(), 2);
    EXPECT_EQ(handed->addRef(), 1u);
    EXPECT_EQ(handed->release(), 1u);
    // One addRef and two releases would use up an ordinary object's count; here the answer stays 1
    // and the object stays usable.
    EXPECT_EQ(handed->release(), 1u);

    IPtr<PlugFrame> frame = owned(new PlugFrame(nullptr, handed));
    FUnknownPtr<Linux::IRunLoop> fromFrame(static_cast<IPlugFrame*>(frame.get()));
    // The frame hands out the loop pointer it was given without querying it, which is the only way
    // to reach a loop that refuses queries.
    EXPECT_EQ(fromFrame.get(), handed);
    IPtr<PlugFrame> plain = owned(new PlugFrame(nullptr));
    EXPECT_FALSE(FUnknownPtr<Linux::IRunLoop>(static_cast<IPlugFrame*>(plain.get())));

    IPtr<Ticker> ticker = owned(new Ticker());
    EXPECT_EQ(handed->registerTimer(ticker, 1), kResultTrue);
    EXPECT_TRUE(loop->runUntil([&] { return ticker->ticks >= 2; }, std::chrono::milliseconds(2000)));
    EXPECT_EQ(handed->unregisterTimer(ticker), kResultTrue);
    // The timer was removed through the wrapper, and the loop beneath must have let go of it too.
    EXPECT_EQ(loop->timerCount(), 0u);
}

namespace {

// A connection point that remembers its peer and counts messages. The peer is held by a counted
// pointer, so it stays referenced until disconnect() drops it.
class Recorder : public RefCounted<IConnectionPoint> {
public:
    tresult PLUGIN_API connect(IConnectionPoint* other) override
    {
        peer = other;
        return kResultOk;
    }
    tresult PLUGIN_API disconnect(IConnectionPoint*) override
    {
        peer = nullptr;
        return kResultOk;
    }
    tresult PLUGIN_API notify(IMessage*) override
    {
        ++notified;
        return kResultOk;
    }
    IPtr<IConnectionPoint> peer;
    int notified = 0;
};

} // namespace

TEST(ConnectionProxy, ForwardsOnlyOnItsOwnThread)
{
    IPtr<Recorder> source = owned(new Recorder());
    IPtr<Recorder> destination = owned(new Recorder());
    IPtr<ConnectionProxy> proxy = owned(new ConnectionProxy(source));
    ASSERT_EQ(proxy->connect(destination), kResultOk);
    // The source is given the proxy as its peer, not the destination, so its messages pass the
    // thread check.
    EXPECT_EQ(source->peer.get(), static_cast<IConnectionPoint*>(proxy.get()));
    // A proxy carries one connection at a time, and a second connect() is refused while the first
    // stands.
    EXPECT_EQ(proxy->connect(destination), kResultFalse);

    IPtr<HostMessage> message = owned(new HostMessage());
    EXPECT_EQ(proxy->notify(message), kResultOk);
    tresult fromOtherThread = kResultOk;
    // join() comes before the result is read, so the two threads never touch it at once.
    std::thread([&] { fromOtherThread = proxy->notify(message); }).join();
    EXPECT_EQ(fromOtherThread, kResultFalse);
    // Of the two sends so far only the one from the proxy's own thread arrived; the other was
    // dropped, not queued.
    EXPECT_EQ(destination->notified, 1);

    EXPECT_TRUE(proxy->disconnectAll());
    EXPECT_EQ(source->peer.get(), nullptr);
    EXPECT_EQ(proxy->notify(message), kResultFalse);
}

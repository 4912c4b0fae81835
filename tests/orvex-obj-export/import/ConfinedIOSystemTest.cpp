// What a model may read: regular files below its own folder and the texture
// roots, links resolved; everything assimp opens is recorded.
#include "import/ConfinedIOSystem.h"

#include "TempDir.h"
#include "base/ModelError.h"
#include "base/PathText.h"
#include "import/RegularFileStream.h"

#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>

namespace orvex_test {
namespace {

namespace fs = std::filesystem;
namespace bfs = boost::filesystem;
using orvex_export::ConfinedIOSystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// T/models/ holds the model, T/textures/ and T/elsewhere/ other files.
class ConfinedIOSystemTest : public ::testing::Test {
protected:
    ConfinedIOSystemTest() {
        fs::create_directories(temp.Path() / "models" / "sub");
        fs::create_directories(temp.Path() / "textures");
        fs::create_directories(temp.Path() / "elsewhere");
        WriteFile(temp.Path() / "models" / "model.obj", "v 0 0 0\n");
        WriteFile(temp.Path() / "models" / "sub" / "wood.png", "wood");
        WriteFile(temp.Path() / "textures" / "stone.png", "stone");
        WriteFile(temp.Path() / "elsewhere" / "secret.txt", "secret");
    }

    bfs::path Path(const std::string& relative) const {
        // Real, as Admitted gives: the temporary folder may lie behind a link.
        // Built from the native text, in the native separator.
        return bfs::path(
            (fs::canonical(temp.Path()) / fs::u8path(relative)).make_preferred().native());
    }

    ConfinedIOSystem Files(std::vector<bfs::path> textureRoots = {}) {
        return ConfinedIOSystem(Path("models/model.obj"), textureRoots);
    }

    // The real path Admitted gives, or "refused: <reason>", or "missing".
    static std::string Verdict(const ConfinedIOSystem& files, const bfs::path& path) {
        std::string refusal;
        const bfs::path real = files.Admitted(path, refusal);
        if (!real.empty()) {
            return orvex_export::Utf8FromPath(real);
        }
        return refusal.empty() ? "missing" : "refused: " + refusal;
    }

    TempDir temp;
};

// Below the model's folder, a file or folder whose name starts with '.' is
// neither read nor listed, as named or through a link, unless it lies in a
// texture root; what lies above the model's folder may be hidden, and so
// may the model itself, and "." and ".." are steps, not names.
TEST_F(ConfinedIOSystemTest, HiddenNamesBelowTheModelsFolderOnlyFromATextureRoot) {
    fs::create_directories(temp.Path() / "models" / ".ssh");
    fs::create_directories(temp.Path() / ".config" / "models");
    WriteFile(temp.Path() / "models" / ".ssh" / "id_rsa", "key");
    WriteFile(temp.Path() / "models" / ".model.obj", "v 0 0 0\n");
    WriteFile(temp.Path() / ".config" / "models" / "model.obj", "v 0 0 0\n");
    WriteFile(temp.Path() / ".config" / "models" / "wood.png", "wood");
    // A link into the hidden folder is refused as the folder is; where the
    // system can't make links, the rest still holds.
    const bool linked = SymlinksAvailable();
    if (linked) {
        fs::create_symlink(".ssh/id_rsa", temp.Path() / "models" / "key.png");
    }
    const ConfinedIOSystem files = Files();
    const std::string hidden = "' is hidden (its name starts with '.')";
    EXPECT_THAT(Verdict(files, Path("models/.ssh/id_rsa")), HasSubstr("'.ssh" + hidden));
    if (linked) {
        EXPECT_THAT(Verdict(files, Path("models/key.png")),
                    HasSubstr("(which leads to '" + Path("models/.ssh/id_rsa").string() +
                              "'): '.ssh" + hidden));
    }
    EXPECT_THAT(Verdict(files, Path("models/sub/./../.ssh/id_rsa")), HasSubstr(hidden));
    EXPECT_EQ(Verdict(files, Path("models/sub/./../sub/wood.png")), Path("models/sub/wood.png"));
    EXPECT_FALSE(files.MayList(Path("models/.ssh")));
    EXPECT_TRUE(files.MayList(Path("models/sub")));

    const ConfinedIOSystem named = Files({Path("models/.ssh")});
    EXPECT_EQ(Verdict(named, Path("models/.ssh/id_rsa")), Path("models/.ssh/id_rsa"));
    EXPECT_TRUE(named.MayList(Path("models/.ssh")));

    const ConfinedIOSystem hiddenModel(Path("models/.model.obj"), {});
    EXPECT_EQ(Verdict(hiddenModel, Path("models/.model.obj")), Path("models/.model.obj"));
    const ConfinedIOSystem inHiddenFolder(Path(".config/models/model.obj"), {});
    EXPECT_EQ(Verdict(inHiddenFolder, Path(".config/models/wood.png")),
              Path(".config/models/wood.png"));
}

TEST_F(ConfinedIOSystemTest, AdmitsOnlyFilesBelowTheRoots) {
    const ConfinedIOSystem modelOnly = Files();
    EXPECT_EQ(Verdict(modelOnly, Path("models/sub/wood.png")), Path("models/sub/wood.png"));
    // Resolved: the real path, without "..".
    EXPECT_EQ(Verdict(modelOnly, Path("models/sub/../model.obj")), Path("models/model.obj"));
    EXPECT_EQ(Verdict(modelOnly, Path("models/none.png")), "missing");
    EXPECT_EQ(Verdict(modelOnly, Path("models/../textures/stone.png")),
              "refused: not reading '" + Path("models/../textures/stone.png").string() +
                  "' (which leads to '" + Path("textures/stone.png").string() +
                  "'): it lies outside the model's folder '" + Path("models").string() +
                  "'; --texture-root DIR allows the files of another folder");
    // On Windows "/etc/passwd" is on the current drive, and the message
    // says which path that is.
    EXPECT_THAT(Verdict(modelOnly, "/etc/passwd"), HasSubstr("refused: not reading '/etc/passwd'"));
    EXPECT_THAT(Verdict(modelOnly, "/etc/passwd"), HasSubstr("it lies outside"));
    // A folder whose name starts as a root's does is not below it.
    fs::create_directories(temp.Path() / "models-old");
    WriteFile(temp.Path() / "models-old" / "a.png", "a");
    EXPECT_THAT(Verdict(modelOnly, Path("models-old/a.png")), HasSubstr("refused"));

    const ConfinedIOSystem withRoot = Files({Path("textures")});
    EXPECT_EQ(Verdict(withRoot, Path("models/../textures/stone.png")), Path("textures/stone.png"));
    EXPECT_THAT(Verdict(withRoot, Path("elsewhere/secret.txt")),
                HasSubstr("it lies outside the folders '" + Path("models").string() + "' and '" +
                          Path("textures").string() + "'"));
    EXPECT_THAT(withRoot.Roots(), ElementsAre(Path("models"), Path("textures")));
}

// A relative name is taken from the model's folder, then from the texture
// roots, whatever the working folder holds: here a file of each name in
// the working folder that must never be read.
TEST_F(ConfinedIOSystemTest, RelativeNamesStartAtTheRootsNotTheWorkingFolder) {
    WriteFile(temp.Path() / "elsewhere" / "model.obj", "decoy");
    WriteFile(temp.Path() / "elsewhere" / "stone.png", "decoy");
    const fs::path working = fs::current_path();
    fs::current_path(temp.Path() / "elsewhere");
    const ConfinedIOSystem files = Files({Path("textures")});
    const std::string model = Verdict(files, "model.obj");
    const std::string inSub = Verdict(files, "sub/wood.png");
    const std::string fromRoot = Verdict(files, "stone.png");
    const std::string missing = Verdict(files, "secret.txt");
    const std::string outside = Verdict(files, "../elsewhere/secret.txt");
    const bool mayList = files.MayList("sub");
    fs::current_path(working);

    EXPECT_EQ(model, Path("models/model.obj"));
    EXPECT_EQ(inSub, Path("models/sub/wood.png"));
    EXPECT_EQ(fromRoot, Path("textures/stone.png"));
    EXPECT_EQ(missing, "missing");
    EXPECT_THAT(outside, HasSubstr("refused: not reading '../elsewhere/secret.txt' (which leads "
                                   "to '" +
                                   Path("elsewhere/secret.txt").string() + "')"));
    EXPECT_TRUE(mayList);
}

// The progress of readers that report none: the model's bytes read through
// assimp's streams so far, a file it names counted too, never past all.
TEST_F(ConfinedIOSystemTest, ReadShareCountsTheBytesReadThroughAssimpsStreams) {
    WriteFile(temp.Path() / "models" / "model.obj", std::string(1000, 'v'));
    ConfinedIOSystem files = Files();
    EXPECT_EQ(files.ReadShare(), 0.0f);
    Assimp::IOStream* model = files.Open(Path("models/model.obj").string().c_str(), "rb");
    ASSERT_NE(model, nullptr);
    char buffer[1000];
    EXPECT_EQ(model->Read(buffer, 1, 250), 250u);
    EXPECT_EQ(model->Read(buffer, 50, 5), 5u);
    EXPECT_FLOAT_EQ(files.ReadShare(), 0.5f);
    EXPECT_EQ(model->Read(buffer, 1, 1000), 500u);
    files.Close(model);
    EXPECT_FLOAT_EQ(files.ReadShare(), 1.0f);
    Assimp::IOStream* named = files.Open(Path("models/sub/wood.png").string().c_str(), "rb");
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->Read(buffer, 1, 4), 4u);
    files.Close(named);
    EXPECT_FLOAT_EQ(files.ReadShare(), 1.0f);
}

TEST_F(ConfinedIOSystemTest, FollowsLinksToWhereTheyLead) {
    if (!SymlinksAvailable()) {
        GTEST_SKIP() << "this system can't make symbolic links";
    }
    fs::create_symlink(temp.Path() / "elsewhere" / "secret.txt",
                       temp.Path() / "models" / "secret.png");
    fs::create_symlink(temp.Path() / "elsewhere", temp.Path() / "models" / "linked");
    fs::create_symlink(temp.Path() / "models" / "sub" / "wood.png",
                       temp.Path() / "models" / "oak.png");
    const ConfinedIOSystem files = Files();
    EXPECT_THAT(Verdict(files, Path("models/secret.png")),
                HasSubstr("(which leads to '" + Path("elsewhere/secret.txt").string() +
                          "'): it lies outside"));
    EXPECT_THAT(Verdict(files, Path("models/linked/secret.txt")), HasSubstr("refused"));
    EXPECT_EQ(Verdict(files, Path("models/oak.png")), Path("models/sub/wood.png"));
}

// assimp passes on a glTF buffer's URI as written: "missing/../linked/x"
// opened /elsewhere/x through the link "linked" when ".." was taken
// lexically.
TEST_F(ConfinedIOSystemTest, DotDotAfterAMissingFolderHidesNoLink) {
    if (!SymlinksAvailable()) {
        GTEST_SKIP() << "this system can't make symbolic links";
    }
    fs::create_symlink(temp.Path() / "elsewhere", temp.Path() / "models" / "linked");
    ConfinedIOSystem files = Files();
    for (const char* path :
         {"models/missing/../linked/secret.txt", "models/sub/missing/../../linked/secret.txt"}) {
        EXPECT_THAT(Verdict(files, Path(path)), ::testing::Not(HasSubstr("secret.txt"))) << path;
        EXPECT_EQ(files.Open(Path(path).string().c_str(), "rb"), nullptr) << path;
    }
    EXPECT_THAT(Verdict(files, Path("models/sub/../linked/secret.txt")), HasSubstr("refused"));
    EXPECT_THAT(files.FilesRead(), IsEmpty());
}

TEST_F(ConfinedIOSystemTest, TheModelFileIsReadWhereverItsLinkLeads) {
    if (!SymlinksAvailable()) {
        GTEST_SKIP() << "this system can't make symbolic links";
    }
    WriteFile(temp.Path() / "elsewhere" / "real.obj", "v 0 0 0\n");
    fs::create_symlink(temp.Path() / "elsewhere" / "real.obj",
                       temp.Path() / "models" / "linked.obj");
    const ConfinedIOSystem files(Path("models/linked.obj"), {});
    EXPECT_EQ(Verdict(files, Path("models/linked.obj")), Path("elsewhere/real.obj"));
    // Its folder is where it was named, not where it lies.
    EXPECT_THAT(Verdict(files, Path("elsewhere/secret.txt")), HasSubstr("refused"));
    EXPECT_THAT(files.Roots(), ElementsAre(Path("models")));
}

TEST_F(ConfinedIOSystemTest, RefusesWhatIsNoRegularFile) {
#if defined(_WIN32)
    GTEST_SKIP() << "Windows has no FIFOs, /dev or /proc";
#else
    ASSERT_EQ(mkfifo((temp.Path() / "models" / "pipe.mtl").c_str(), 0600), 0);
    const ConfinedIOSystem files = Files({"/dev", "/proc/self"});
    EXPECT_EQ(Verdict(files, Path("models/pipe.mtl")), "refused: not reading '" +
                                                           Path("models/pipe.mtl").string() +
                                                           "': it is not a regular file");
    EXPECT_THAT(Verdict(files, Path("models/sub")), HasSubstr("it is not a regular file"));
    EXPECT_THAT(Verdict(files, "/dev/null"), HasSubstr("it is not a regular file"));
    // /proc entries pass as regular files until they are open.
    std::string refusal;
    const bfs::path status = files.Admitted("/proc/self/status", refusal);
    ASSERT_FALSE(status.empty()) << refusal;
    ConfinedIOSystem opener = Files({"/proc/self"});
    EXPECT_EQ(opener.OpenAdmitted(status, refusal), nullptr);
    EXPECT_THAT(refusal, HasSubstr("it is not a regular file"));
    EXPECT_THAT(opener.FilesRead(), IsEmpty());
#endif
}

TEST_F(ConfinedIOSystemTest, TextureRootMustBeAFolder) {
    for (const char* root : {"nowhere", "models/model.obj"}) {
        try {
            Files({Path(root)});
            ADD_FAILURE() << root;
        } catch (const orvex_export::ModelError& error) {
            EXPECT_THAT(error.what(), HasSubstr("cannot read textures from '" +
                                                Path(root).string() + "' (--texture-root)"));
        }
    }
}

TEST_F(ConfinedIOSystemTest, NonAsciiFolders) {
    fs::create_directories(temp.Path() / fs::u8path("modèles"));
    fs::create_directories(temp.Path() / fs::u8path("Texturen-ä"));
    WriteFile(temp.Path() / fs::u8path("modèles/möbel.obj"), "v 0 0 0\n");
    WriteFile(temp.Path() / fs::u8path("Texturen-ä/holz.png"), "holz");
    const ConfinedIOSystem files(Path("modèles/möbel.obj"), {Path("Texturen-ä")});
    EXPECT_EQ(Verdict(files, Path("modèles/möbel.obj")),
              orvex_export::Utf8FromPath(Path("modèles/möbel.obj")));
    EXPECT_EQ(Verdict(files, Path("modèles/../Texturen-ä/holz.png")),
              orvex_export::Utf8FromPath(Path("Texturen-ä/holz.png")));
    EXPECT_THAT(Verdict(files, Path("models/model.obj")), HasSubstr("refused"));
}

// What assimp sees: refused files don't exist and don't open, and are
// reported once each; files opened are recorded, probed ones are not.
TEST_F(ConfinedIOSystemTest, AssimpOpensThroughItAndEveryReadIsRecorded) {
    WriteFile(temp.Path() / "models" / "model.obj",
              "mtllib lib.mtl\nmtllib ../elsewhere/secret.txt\nv 0 0 0\nv 1 0 0\nv 0 1 0\n"
              "usemtl m\nf 1 2 3\n");
    WriteFile(temp.Path() / "models" / "lib.mtl", "newmtl m\nKd 1 0 0\n");
    ConfinedIOSystem files = Files();
    EXPECT_FALSE(files.Exists(Path("elsewhere/secret.txt").string().c_str()));
    EXPECT_FALSE(files.Exists(Path("elsewhere/secret.txt").string().c_str()));
    EXPECT_EQ(files.Refusals().size(), 1u);
    EXPECT_TRUE(files.Exists(Path("models/lib.mtl").string().c_str()));
    EXPECT_EQ(files.Open(Path("models/lib.mtl").string().c_str(), "wb"), nullptr);
    EXPECT_EQ(files.Open(Path("models/lib.mtl").string().c_str(), "r+"), nullptr);
    EXPECT_THAT(files.FilesRead(), IsEmpty());

    {
        Assimp::Importer importer;
        importer.SetIOHandler(&files);
        const aiScene* scene = importer.ReadFile(Path("models/model.obj").string(), 0);
        importer.SetIOHandler(nullptr);
        ASSERT_NE(scene, nullptr) << importer.GetErrorString();
    }
    EXPECT_THAT(files.FilesRead(), ElementsAre(Path("models/lib.mtl"), Path("models/model.obj")));
    // Every path outside that assimp asked for, whether there is a file or
    // not: it is refused by its text, unresolved.
    EXPECT_THAT(files.Refusals(),
                testing::Contains(HasSubstr(
                    "not reading '" + Path("models/../elsewhere/secret.txt").string() + "'")));
}

// A path outside the roots is refused by its text before the file system
// is asked anything about it: resolving a Windows UNC path
// (\\host\share\a.png) first connected to the host and offered it the
// user's credentials. So a missing file outside is refused as outside,
// never reported as not found, and an outside folder is never listed.
TEST_F(ConfinedIOSystemTest, OutsidePathsAreRefusedByTheirTextBeforeAnyLookup) {
    const ConfinedIOSystem files = Files();
    for (const std::string& outside :
         {Path("elsewhere/missing.png").string(), std::string("//host/share/a.png"),
          Path("models/sub/../../elsewhere/none/a.png").string(),
          std::string("/../../etc/missing")}) {
        EXPECT_THAT(Verdict(files, outside),
                    HasSubstr("it lies outside the model's folder '" + Path("models").string()))
            << outside;
    }
    EXPECT_THAT(Verdict(files, Path("models/sub/../../elsewhere/none/a.png")),
                HasSubstr("(which leads to '" + Path("elsewhere/none/a.png").string() + "')"));
    EXPECT_FALSE(files.MayList(Path("elsewhere")));
    EXPECT_FALSE(files.MayList("//host/share"));
    EXPECT_TRUE(files.MayList(Path("models/sub")));
    // Inside by its text, a missing file is only missing.
    EXPECT_EQ(Verdict(files, Path("models/sub/missing.png")), "missing");
}

// The text is checked against the roots as the user named them too: a
// model named through a link to its folder reads its textures by that
// link's path, which then resolves below the real folder.
TEST_F(ConfinedIOSystemTest, RootsNamedThroughALinkAdmitTheirFiles) {
    if (!SymlinksAvailable()) {
        GTEST_SKIP() << "this system can't make symbolic links";
    }
    fs::create_directory_symlink(temp.Path() / "models", temp.Path() / "alias");
    fs::create_directory_symlink(temp.Path() / "textures", temp.Path() / "stones");
    const ConfinedIOSystem files(Path("alias/model.obj"), {Path("stones")});
    EXPECT_EQ(Verdict(files, Path("alias/sub/wood.png")), Path("models/sub/wood.png"));
    EXPECT_EQ(Verdict(files, Path("stones/stone.png")), Path("textures/stone.png"));
    EXPECT_EQ(Verdict(files, Path("models/sub/wood.png")), Path("models/sub/wood.png"));
    EXPECT_THAT(Verdict(files, Path("alias/../elsewhere/secret.txt")), HasSubstr("refused"));
}

} // namespace
} // namespace orvex_test

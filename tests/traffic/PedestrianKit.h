#pragma once
// A small street for the pedestrian tests: a "plus" of four arms around a signalled crossing
// node C at the origin, arms W, E, N, S 100 units out. W and E are two-way, N is reached only
// from C (a dead end), S is two-way. Every node is a walker node of radius 10. Road piece 1
// holds W, C and N, piece 2 holds C, E and S; two emitters stand near W and E.
#include "../city/CityKit.h"
#include "support/TestPaths.h"
#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityMap.h"
#include "core/CallLog.h"
#include "core/Misc.h"
#include "shell/Sys.h"
#include "tables/GamePlayRes.h"
#include "tables/UnitConstants.h"
#include "traffic/NodePathGraph.h"
#include "traffic/Road.h"
#include "traffic/RoadArray.h"
#include "traffic/Visitor.h"
#include "traffic/VisitorArray.h"
#include "traffic/VisitorTuning.h"
#include "traffic/Walker.h"
#include "traffic/WalkerArray.h"
#include "traffic/WalkerEmitterArray.h"
#include "view/CityView.h"

#include <gtest/gtest.h>
#include <string>

class PlusStreet : public ::testing::Test {
protected:
    enum Node { C = 1, W, E, N, S };
    City town;
    NodePathGraph* graph = nullptr;
    int32_t west_emitter = 0, east_emitter = 0;

    void SetUp() override {
        game_play_res.load((std::string(MV_GAME_DIR) + "/RESOURCE/GAMEPLAY.RES").c_str(), false);
        load_unit_constants();
        reset_visitor_tuning();
        walker_array.load_tuning();
        city_kit::set_records({"TOWN"});
        town.init(16, 16, 0);
        town.city_res_id = 1;
        town.population = 1000;
        city_kit::place({&town});
        town.road_array->set_city_id(town.city_id);
        town.city_map = new CityMap;
        CityMapNode* node = town.city_map->get_node(town.city_map->add_nodes(1));
        node->box = BoundBox{{-5000, -5000, -5000}, {5000, 5000, 10000}};
        node->path_graph = graph = new NodePathGraph;
        graph->init();
        town.road_array->path_graph = graph;
        town.road_array->add(town.city_id);
        town.road_array->add(town.city_id);
        const float at[5][2] = {{0, 0}, {-100, 0}, {100, 0}, {0, 100}, {0, -100}};
        const int16_t owner[5][2] = {{1, 2}, {1, 0}, {2, 0}, {1, 0}, {2, 0}};
        for (int i = 0; i < 5; ++i) {
            PathNode* n = graph->get_node(graph->create_node());
            n->position = {at[i][0], at[i][1], 0};
            n->radius = 10;
            n->spawn_type = 2;
            n->owners[0] = owner[i][0];
            n->owners[1] = owner[i][1];
        }
        for (auto [a, b] : {std::pair{C, W}, {W, C}, {C, E}, {E, C}, {C, N}, {C, S}, {S, C}})
            graph->create_link(graph->get_node(a), graph->get_node(b));
        west_emitter = walker_emitter_array.add(town.city_id, -120, 10);
        east_emitter = walker_emitter_array.add(town.city_id, 120, 10);
        walker_emitter_array.get(east_emitter)->kind = WalkerEmitter::COMMERCIAL;
        walker_emitter_array.get(east_emitter)->capacity_weight = 300;
        misc.set_random_seed(1234);
        sys.game_time_ms = 100000;
        sys.game_step_ms = 100;
        sys.game_speed = 1;
        city_view.shown_city = nullptr;
    }
    void TearDown() override {
        walker_array.free_all();
        visitor_array.free_all();
        walker_emitter_array.free_all();
        town.road_array->free();
        town.delete_map();
        town.deinit();
        city_kit::clear();
        game_play_res.free();
        reset_visitor_tuning();
        sys.game_speed = 0;
        call_log.stop();
    }

    PathLink* link(Node a, Node b) { return graph->get_node(a)->find_link_to(graph->get_node(b)); }
    RoadPiece* piece(int32_t id) { return town.road_array->get(id); }

    // A visitor of the town staying at the emitter.
    Visitor* resident(int32_t emitter, int32_t age = 30, uint8_t sex = Visitor::MALE) {
        Visitor* v = visitor_array.get(visitor_array.add(town.city_id));
        v->age = int16_t(age);
        v->sex = sex;
        v->home_emitter_id = int16_t(emitter);
        v->enter_emitter(emitter);
        return v;
    }
    // A walker of the role for the visitor, started at the node, listed in the walker array;
    // it keeps to the middle of the way.
    Walker* walker(Visitor* v, uint8_t role, Node at) {
        auto* w = new Walker;
        walker_array.entries.push_back(w);
        w->id = walker_array.size();
        EXPECT_TRUE(w->init(role, int32_t(v->id), graph->get_node(at)));
        w->lateral_offset = 0;
        v->walker_id = w->id;
        return w;
    }
    // Runs the walker's processing for `ms` of game time in steps of the frame time.
    void run(Walker* w, uint32_t ms) {
        for (uint32_t t = 0; t < ms; t += uint32_t(sys.game_step_ms)) {
            sys.game_time_ms += uint32_t(sys.game_step_ms);
            w->process();
        }
    }
};

#pragma once
// The control test match with the play camera: camera follow, the camera and touch controller
// (with its trigger volume) and the gravity skill's panel and button.

#include "entorno_control.h"

namespace tiltway::prueba {

class EntornoCamara : public EntornoControl {
 protected:
  tw::GameObject* camara = nullptr;
  CamaraMovimiento* cm = nullptr;
  ColCamara* col = nullptr;
  tw::Button* botonGravedad = nullptr;
  tw::Image* imagenGravedad = nullptr;

  void SetUp() override {
    EntornoControl::SetUp();
    tw::Scene& scene = engine.scene();
    auto& panel = scene.create("MenuGravedad");
    botonGravedad = &scene.create("GravedadButton", &panel.transform()).addComponent<tw::Button>();
    imagenGravedad = &scene.create("GravedadImage", &panel.transform()).addComponent<tw::Image>();

    camara = &scene.create("CamaraMovimiento");
    camara->addComponent<tw::Camera>();
    auto c = std::make_unique<CamaraMovimiento>();  // linked before it first wakes
    c->mPartidas = objeto("ContainerMenuPartidas").getComponent<MenuPartidas>();
    c->SVelBola = config->SVBola;
    c->VRotSlider = config->VeRot;
    c->XPos = &scene.create("XPos").addComponent<tw::Label>();
    c->MenuGravedad = &panel;
    c->GravedadButton = botonGravedad;
    c->GravedadImage = imagenGravedad;
    cm = static_cast<CamaraMovimiento*>(&camara->addComponent(std::move(c)));

    col = &scene.create("ColCamara").addComponent<ColCamara>();
    col->Camara = camara;
    col->MPartidas = objeto("ContainerMenuPartidas").getComponent<MenuPartidas>();
    mp->partidaCurso = true;
  }

  // The match flow's hand-over, in its order.
  void entregar(int mapaMostrado = 1) {
    mp->MapaMostrado = mapaMostrado;
    cm->ObtenerBola();
    entregarBola();
    col->obtenerBola();
  }
};

}  // namespace tiltway::prueba
